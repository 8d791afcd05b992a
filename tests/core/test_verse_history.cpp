// The run's verse history: stepping back and forward, appending while
// stepped back, and the oldest entries going beyond the capacity.
#include "core/verse_history.h"

#include <QtTest>

namespace {

// Builds the test's numbered entry: for "2" the reference reads "Ref 2" and the picture
// "bg_2.jpeg", so a verse can be recognised later from its number alone.
VerseHistory::Entry entry(const QString& n)
{
    // The prefix "Ref " is four characters long, and numbers() and shown_number() cut it off with
    // mid(4); a prefix of another length would break both.
    return {verse::VerseBoxText{QStringLiteral("passage ") + n, QStringLiteral("Ref ") + n},
            QStringLiteral("bg_") + n + QStringLiteral(".jpeg")};
}

// The numbers of the entries, oldest first, read by walking a copy.
QString numbers(VerseHistory walker)
{
    // The history arrives by value, so walking it moves the copy's position and leaves the
    // caller's where it was.
    QStringList out;
    // back() returns null at the oldest entry and stays there, which ends the loop with the walker
    // on the oldest.
    while (walker.back()) {
    }
    // current() is null for an empty history, and the result is then an empty string.
    if (const VerseHistory::Entry* e = walker.current()) {
        out << e->box.reference_display.mid(4);
        // Each forward() both moves and returns the entry reached; null at the newest ends the
        // walk.
        while ((e = walker.forward()))
            out << e->box.reference_display.mid(4);
    }
    return out.join(' ');
}

// Gives the shown entry's number without moving the history, or an empty string when there is
// none, matching the empty "shown" values in the table.
QString shown_number(const VerseHistory& h)
{
    const VerseHistory::Entry* e = h.current();
    return e ? e->box.reference_display.mid(4) : QString();
}

// Writes the script for a run of appends, both ends included: appends(1, 3) gives "+1 +2 +3". With
// the plus signs removed, the same text serves as the expected "kept" list.
QString appends(int from, int to)
{
    QStringList ops;
    for (int i = from; i <= to; ++i)
        ops << QStringLiteral("+%1").arg(i);
    return ops.join(' ');
}

}  // namespace

// The table-driven test plays a small script of steps on a history and then compares the shown
// verse, the kept entries and the two can_go answers. The two tests after it follow the picture
// stored with each verse.
class TestVerseHistory : public QObject {
    Q_OBJECT

private slots:
    void steps_data()
    {
        QTest::addColumn<int>("capacity");     // 0: the default
        QTest::addColumn<QString>("script");   // +N appends verse N, < back, > forward
        QTest::addColumn<QString>("shown");    // the shown verse's number, empty for none
        QTest::addColumn<QString>("kept");     // every entry's number, oldest first
        QTest::addColumn<bool>("last_moved");  // whether the last step found an entry
        QTest::addColumn<bool>("can_back");
        QTest::addColumn<bool>("can_forward");

        QTest::newRow("empty") << 0 << ""
                               << ""
                               << "" << false << false << false;
        QTest::newRow("back on empty") << 0 << "<"
                                       << ""
                                       << "" << false << false << false;
        QTest::newRow("forward on empty") << 0 << ">"
                                          << ""
                                          << "" << false << false << false;
        // The step back finds nothing older and returns null, so last_moved is false while verse 1
        // stays shown.
        QTest::newRow("one verse, back stays") << 0 << "+1 <"
                                               << "1"
                                               << "1" << false << false << false;
        QTest::newRow("newest shown after appends") << 0 << "+1 +2 +3"
                                                    << "3"
                                                    << "1 2 3" << false << true << false;
        QTest::newRow("back one") << 0 << "+1 +2 +3 <"
                                  << "2"
                                  << "1 2 3" << true << true << true;
        QTest::newRow("back to the oldest") << 0 << "+1 +2 +3 < <"
                                            << "1"
                                            << "1 2 3" << true << false << true;
        // The first step reaches verse 1 and the second returns null. The position does not move,
        // so stepping forward is still possible.
        QTest::newRow("back past the oldest stays") << 0 << "+1 +2 < <"
                                                    << "1"
                                                    << "1 2" << false << false << true;
        QTest::newRow("forward again") << 0 << "+1 +2 +3 < < >"
                                       << "2"
                                       << "1 2 3" << true << true << true;
        QTest::newRow("forward at the newest stays") << 0 << "+1 +2 >"
                                                     << "2"
                                                     << "1 2" << false << true << false;
        // The position is on verse 1 when 4 arrives. The new verse goes after 3 and becomes the
        // shown one; 2 and 3 are not cut off as they would be in an undo stack.
        QTest::newRow("new verse while stepped back goes at the end, nothing dropped")
            << 0 << "+1 +2 +3 < < +4"
            << "4"
            << "1 2 3 4" << false << true << false;
        // Back from 4 leads to 3, the neighbour in the list, and not to 1, the verse that was
        // shown when 4 was added.
        QTest::newRow("back from a verse added while stepped back")
            << 0 << "+1 +2 +3 < < +4 <"
            << "3"
            << "1 2 3 4" << true << true << true;
        QTest::newRow("the oldest goes beyond the capacity") << 3 << "+1 +2 +3 +4"
                                                             << "4"
                                                             << "2 3 4" << false << true << false;
        // The shown verse 1 is itself the one evicted when 4 arrives. The position goes to 4, two
        // steps back reach 3 and 2, and the third finds nothing.
        QTest::newRow("the oldest goes while stepped back") << 3 << "+1 +2 +3 < < +4 < < <"
                                                            << "2"
                                                            << "2 3 4" << false << false << true;
        // Together with the next row this fixes the default capacity at exactly fifty: fifty
        // entries all stay, and one more pushes out verse 1 alone.
        QTest::newRow("fifty kept by default")
            << 0 << appends(1, 50) << "50" << appends(1, 50).remove('+') << false << true << false;
        QTest::newRow("the fifty-first drops only the first")
            << 0 << appends(1, 51) << "51" << appends(2, 51).remove('+') << false << true << false;
    }

    void steps()
    {
        QFETCH(int, capacity);
        QFETCH(QString, script);
        QFETCH(QString, shown);
        QFETCH(QString, kept);
        QFETCH(bool, last_moved);
        QFETCH(bool, can_back);
        QFETCH(bool, can_forward);

        // Zero selects the default constructor, so those rows test the built-in capacity instead
        // of passing one in.
        VerseHistory h = capacity > 0 ? VerseHistory(capacity) : VerseHistory();
        bool moved = false;
        // Skipping empty parts makes an empty script run no steps; otherwise the split would yield
        // one empty step, which would be taken as a step forward.
        for (const QString& op : script.split(' ', Qt::SkipEmptyParts)) {
            if (op.startsWith('+')) {
                h.append(entry(op.mid(1)));
                // An append resets the flag, so last_moved describes the final step and not an
                // earlier move.
                moved = false;
            } else if (op == "<") {
                const VerseHistory::Entry* e = h.back();
                moved = e != nullptr;
                // This compares pointers: the entry returned by the step must be the very object
                // that current() now points to, not an equal copy.
                if (e)
                    QCOMPARE(e, h.current());
            } else {
                // Any step other than an append or "<" ends up here, so a mistyped script symbol
                // counts as a step forward.
                const VerseHistory::Entry* e = h.forward();
                moved = e != nullptr;
                if (e)
                    QCOMPARE(e, h.current());
            }
        }
        QCOMPARE(shown_number(h), shown);
        QCOMPARE(moved, last_moved);
        QCOMPARE(h.can_go_back(), can_back);
        QCOMPARE(h.can_go_forward(), can_forward);
        QCOMPARE(numbers(h), kept);
        // The empty parts are skipped here too, so an empty "kept" counts as zero entries and not
        // as one.
        QCOMPARE(h.size(), int(kept.split(' ', Qt::SkipEmptyParts).size()));
    }

    void each_verse_keeps_its_picture()
    {
        VerseHistory h;
        h.append(entry("1"));
        h.append({verse::VerseBoxText{"no picture", "Ref 2"}, std::nullopt});
        h.append(entry("3"));
        // These checks move the history as they run, so their order matters: back to 2, back to 1,
        // then forward to 2 and 3. A step that returned null would be dereferenced.
        QCOMPARE(h.back()->picture, std::optional<QString>());
        QCOMPARE(h.back()->picture, std::optional<QString>("bg_1.jpeg"));
        QCOMPARE(h.current()->box.passage_text, QString("passage 1"));
        QCOMPARE(h.forward()->box.passage_text, QString("no picture"));
        QCOMPARE(h.forward()->picture, std::optional<QString>("bg_3.jpeg"));
    }

    void a_picture_noted_later_stays_with_its_verse()
    {
        VerseHistory h;
        // With no verse to attach it to, the picture is dropped and no entry is created, as the
        // size of zero shows.
        h.note_picture(QString("ignored while empty"));
        QCOMPARE(h.size(), 0);
        h.append({verse::VerseBoxText{"first", "Ref 1"}, std::nullopt});
        // The picture goes to the verse shown at this moment, so the note has to come before the
        // next append. The checks below show that neither verse takes the other's picture.
        h.note_picture(QString("bg_late.jpeg"));
        h.append(entry("2"));
        // Called for the move alone; the entry is read through current() on the next line.
        h.back();
        QCOMPARE(h.current()->picture, std::optional<QString>("bg_late.jpeg"));
        QCOMPARE(h.forward()->picture, std::optional<QString>("bg_2.jpeg"));
    }
};

// No application object is created, so tests added here must not need one.
QTEST_APPLESS_MAIN(TestVerseHistory)
#include "test_verse_history.moc"
