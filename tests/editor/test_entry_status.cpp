// Why an entry does not resolve, against a tiny translation on disk.
#include "editor/entry_status.h"
#include "editor/verse_list_model.h"
#include "tests/editor/editor_fixtures.h"
#include "verse/verse_api.h"

#include <QIcon>
#include <QTemporaryDir>
#include <QTest>

// QTest::addColumn() and QFETCH store table cells by meta-type, so the enum is declared to Qt
// before a table uses it. Rows in reasons_data() then carry typed statuses to reasons(), which
// judges the entry against the translation loaded in initTestCase().
Q_DECLARE_METATYPE(EntryStatus)

class TestEntryStatus : public QObject {
    Q_OBJECT
private:
    // Holds the translations and the message list for the whole class; QTemporaryDir removes it
    // when the test object goes.
    QTemporaryDir dir;
    std::shared_ptr<verse::Translation> kjv;

private slots:
    void initTestCase()
    {
        // A failed check in initTestCase() makes Qt Test skip the test functions, so they don't
        // run with a null kjv.
        QVERIFY(dir.isValid());
        QVERIFY(
            fixtures::write_file(dir.path(), QStringLiteral("kjv.json"), fixtures::KJV_FIXTURE));
        kjv = std::make_shared<verse::Translation>(
            verse::load_translation(dir.path(), QStringLiteral("KJV")));
        QVERIFY(kjv->loaded());
    }

    void reasons_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<EntryStatus>("status");
        QTest::addColumn<QString>("reason");

        QTest::newRow("one verse") << "John 3:16" << EntryStatus::Ok << "";
        QTest::newRow("range") << "John 3:16-17" << EntryStatus::Ok << "";
        QTest::newRow("loose book name") << "Psalm 23:1" << EntryStatus::Ok << "";
        // One found verse is enough for Ok: this translation has 3:17, so the rest of the range
        // may be missing.
        QTest::newRow("some verses missing") << "John 3:17-40" << EntryStatus::Ok << "";
        QTest::newRow("list with a missing verse") << "Genesis 1:1,5" << EntryStatus::Ok << "";

        QTest::newRow("chapter only") << "Psalm 23" << EntryStatus::NoChapter << "no chapter";
        QTest::newRow("empty chapter part") << "John :16" << EntryStatus::NoChapter << "no chapter";
        // The space matters: "Genesis 1:1,5" resolves, but a space after the comma turns the
        // result into NoChapter.
        QTest::newRow("space after comma")
            << "John 3:16, 17" << EntryStatus::NoChapter << "no chapter";

        QTest::newRow("empty") << "" << EntryStatus::NoVerses << "no verses";
        QTest::newRow("blank") << "   " << EntryStatus::NoVerses << "no verses";
        // A bare book is NoVerses, while a book with a lone number, as in "Psalm 23", is
        // NoChapter.
        QTest::newRow("book only") << "John" << EntryStatus::NoVerses << "no verses";
        QTest::newRow("tab instead of space")
            << "John\t3:16" << EntryStatus::NoVerses << "no verses";
        QTest::newRow("open range") << "John 3:16-" << EntryStatus::NoVerses << "no verses";
        QTest::newRow("no verse digits") << "John 3:x" << EntryStatus::NoVerses << "no verses";
        // A range that ends below its start holds no verse, so it is not reported as a passage
        // that was looked up and missed.
        QTest::newRow("backwards range") << "John 3:18-16" << EntryStatus::NoVerses << "no verses";

        QTest::newRow("book not in translation")
            << "Romans 8:28" << EntryStatus::PassageNotFound << "passage not found";
        QTest::newRow("chapter not in translation")
            << "John 4:1" << EntryStatus::PassageNotFound << "passage not found";
        QTest::newRow("whole range missing")
            << "Genesis 1:2-4" << EntryStatus::PassageNotFound << "passage not found";
        // This is the largest 32-bit int. It must still count as a verse number, and a loop
        // stepping past it would overflow.
        QTest::newRow("largest verse number")
            << "John 3:2147483647" << EntryStatus::PassageNotFound << "passage not found";
        // Checked within the lookup's range bound, so it answers at once.
        QTest::newRow("huge missing range")
            << "Foo 1:1-99999999" << EntryStatus::PassageNotFound << "passage not found";
        QTest::newRow("huge range with a verse within the bound")
            << "John 3:1-99999999" << EntryStatus::Ok << "";
        // Judged over the verses the window would show, no more.
        // The lookup's bounds, 500 verses a range and 5000 a passage.
        const int ranges = 5000 / 500;
        // 3:20 to 3:519 is exactly 500 verses, one full range, and none of them is in the fixture.
        const QString missing_range = QStringLiteral("3:20-%1").arg(19 + 500);
        // Ten ranges of 500 use up the 5000 verses, repeats counted again, so the final 3:16 lies
        // beyond what is checked.
        QTest::newRow("found verse beyond the passage bound")
            << "John " + QStringList(ranges, missing_range).join(';') + ";3:16"
            << EntryStatus::PassageNotFound << "passage not found";
        // Nine ranges take 4500 verses and leave room for 3:16, which makes the entry Ok.
        QTest::newRow("found verse within the passage bound")
            << "John " + QStringList(ranges - 1, missing_range).join(';') + ";3:16"
            << EntryStatus::Ok << "";
    }

    void reasons()
    {
        QFETCH(QString, entry);
        QFETCH(EntryStatus, status);
        QFETCH(QString, reason);
        const EntryStatus got = entry_status(*kjv, entry);
        // The status is compared first, so a wrong one fails here before its text is looked at.
        QCOMPARE(got, status);
        QCOMPARE(status_reason(got), reason);
    }

    // A verse is found or not by the lookup's answer, whatever its text says.
    void verse_text_is_no_signal()
    {
        const QByteArray json = R"({"verses": [
            {"book_name": "John", "chapter": 3, "verse": 16, "text": "Passage not found"}]})";
        const verse::Translation t =
            verse::Translation::parse(json.constData(), size_t(json.size()));
        QVERIFY(t.loaded());
        QCOMPARE(entry_status(t, QStringLiteral("John 3:16")), EntryStatus::Ok);
        QCOMPARE(entry_status(t, QStringLiteral("John 3:17")), EntryStatus::PassageNotFound);
    }

    // The list shows the reason in a tooltip and an icon, and only for flagged rows.
    void model_flags_follow_translation()
    {
        // Row 0 depends on the translation, row 1 fails by its form, and row 2 is found in both
        // translations.
        QVERIFY(fixtures::write_file(
            dir.path(), QStringLiteral("messages.json"),
            R"([{"verse": "John 3:17"}, {"verse": "Psalm 23"}, {"verse": "John 3:16"}])"));
        VerseListModel model;
        QCOMPARE(model.load(QDir(dir.path()).filePath(QStringLiteral("messages.json"))).status,
                 VerseListModel::LoadStatus::Loaded);
        model.set_translation(kjv);

        QCOMPARE(model.status_at(0), EntryStatus::Ok);
        QCOMPARE(model.status_at(1), EntryStatus::NoChapter);
        QCOMPARE(model.data(model.index(1), VerseListModel::StatusRole).toInt(),
                 static_cast<int>(EntryStatus::NoChapter));
        // The tooltip starts with a capital, unlike the "no chapter" of status_reason(), and
        // contains() is case-sensitive by default.
        QVERIFY(model.data(model.index(1), Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("No chapter")));
        QVERIFY(!model.data(model.index(1), Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(model.data(model.index(0), Qt::ToolTipRole).isNull());
        QVERIFY(model.data(model.index(0), Qt::DecorationRole).isNull());

        // The nested fixture lacks John 3:17.
        QVERIFY(
            fixtures::write_file(dir.path(), QStringLiteral("web.json"), fixtures::WEB_FIXTURE));
        auto web = std::make_shared<verse::Translation>(
            verse::load_translation(dir.path(), QStringLiteral("WEB")));
        // Swapping the translation must rejudge rows already loaded, without loading the list
        // again.
        model.set_translation(web);
        QCOMPARE(model.status_at(0), EntryStatus::PassageNotFound);
        QCOMPARE(model.status_at(2), EntryStatus::Ok);

        // An edit is judged at once.
        QVERIFY(model.set_verse(2, QStringLiteral("John 3")));
        QCOMPARE(model.status_at(2), EntryStatus::NoChapter);
        // Undo brings back the text John 3:16, and the status has to follow it just as it follows
        // an edit.
        model.undo_stack()->undo();
        QCOMPARE(model.status_at(2), EntryStatus::Ok);
    }
};

// Qt Test finds the slots through the meta-object. Its code comes from the .moc include, which
// must follow the class because the class is declared in this source file.
QTEST_MAIN(TestEntryStatus)
#include "test_entry_status.moc"
