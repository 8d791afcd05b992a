// The verse update's pick without a window: which entry, what the box shows
// for it, and an empty list, with a scripted random source.
#include "core/verse_pick.h"

#include <QtTest>

namespace {

// The first text has spaces at both ends to show that passages are trimmed. The book is stored as
// "Psalms" while the entries below say "Psalm", which exercises the loose match of book names.
const QByteArray TRANSLATION = R"({"verses": [
 {"book_name": "John", "chapter": 3, "verse": 16, "text": " For God so loved the world "},
 {"book_name": "Psalms", "chapter": 23, "verse": 1, "text": "The LORD is my shepherd"},
 {"book_name": "Psalms", "chapter": 23, "verse": 2, "text": "He maketh me to lie down"}
]})";

const QByteArray THREE_ENTRIES =
    R"([{"verse": "John 3:16"}, {"verse": "Psalm 23:1"}, {"verse": "Psalm 23:2"}])";

// Parsing does not fail loudly on bad JSON: the no_entries tests feed it an object and a truncated
// array and rely on getting a list without entries.
verse::VerseList list_of(const QByteArray& json)
{
    return verse::VerseList::parse(json.constData(), size_t(json.size()));
}

}  // namespace

// The translation is a member, parsed once when the test object is built and read by the tests.
// Each test supplies its own list and random source, so the outcome depends on those two alone.
class TestVersePick : public QObject {
    Q_OBJECT

    const verse::Translation translation =
        verse::Translation::parse(TRANSLATION.constData(), size_t(TRANSLATION.size()));

private slots:
    void shown_verse_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("passage");
        QTest::addColumn<QString>("reference");
        QTest::newRow("found, trimmed")
            << QByteArray(R"({"verse": "  John 3:16 "})") << "For God so loved the world"
            << "John 3:16";
        // The two verses are joined with a single space, and the reference keeps the entry's own
        // spelling "Psalm" and not the translation's "Psalms".
        QTest::newRow("range by loose book name")
            << QByteArray(R"({"verse": "Psalm 23:1-2"})")
            << "The LORD is my shepherd He maketh me to lie down"
            << "Psalm 23:1-2";
        // A reference without a verse number finds no passage, but its trimmed text is still
        // shown.
        QTest::newRow("chapter without verses")
            << QByteArray(R"({"verse": " Psalm 23 "})") << "Passage not found"
            << "Psalm 23";
        QTest::newRow("no verse member") << QByteArray(R"({"note": "x"})") << "Passage not found"
                                         << "Unknown reference";
        // An array element that is not an object still counts as an entry that can be picked; it
        // gives the fallback texts and not an empty result.
        QTest::newRow("not an object") << QByteArray("17") << "Passage not found"
                                       << "Unknown reference";
        // Each verse of the range is looked up separately, so two missing verses give the fallback
        // text twice.
        QTest::newRow("missing verses still valid")
            << QByteArray(R"({"verse": "John 5:1-2"})") << "Passage not found Passage not found"
            << "John 5:1-2";
        // From 18 up to 16 there is no verse to look up, so the passage is empty and not the
        // fallback text.
        QTest::newRow("reversed range") << QByteArray(R"({"verse": "John 3:18-16"})") << ""
                                        << "John 3:18-16";
    }

    void shown_verse()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, passage);
        QFETCH(QString, reference);
        // The entry is wrapped into a one-element array, which makes 0 the one valid index for the
        // scripted source below.
        const verse::VerseList list = list_of("[" + entry + "]");
        const auto shown = VersePick([](qsizetype) { return 0; }).next(list, translation);
        QVERIFY(shown.has_value());
        QCOMPARE(shown->passage_text, passage);
        QCOMPARE(shown->reference_display, reference);
        QCOMPARE(shown->text(), passage + "\n\n- " + reference);
    }

    void the_random_source_chooses_the_entry()
    {
        const verse::VerseList list = list_of(THREE_ENTRIES);
        const QStringList refs = {"John 3:16", "Psalm 23:1", "Psalm 23:2"};
        QList<qsizetype> asked;
        // The indexes are out of order and repeat 2, so a pick that walked the list in turn or
        // refused repeats would fail.
        for (qsizetype index : {2, 0, 1, 2}) {
            // The list of requests is captured by reference to collect across all four picks,
            // while the index is copied for this one.
            const VersePick pick([&asked, index](qsizetype n) {
                asked << n;
                return index;
            });
            const auto shown = pick.next(list, translation);
            QVERIFY(shown.has_value());
            QCOMPARE(shown->reference_display, refs[index]);
        }
        // One draw per pick, over the whole list.
        QCOMPARE(asked, (QList<qsizetype>{3, 3, 3, 3}));
    }

    void the_real_source_reaches_every_entry()
    {
        const verse::VerseList list = list_of(THREE_ENTRIES);
        const VersePick pick;
        QSet<QString> seen;
        // The loop stops as soon as all three are seen. With an even source, the chance of missing
        // one in 300 draws is about 3 * (2/3)^300, practically zero.
        for (int i = 0; i < 300 && seen.size() < 3; ++i)
            seen.insert(pick.next(list, translation)->reference_display);
        QCOMPARE(seen.size(), 3);
    }

    void no_entries_no_verse_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::newRow("empty array") << QByteArray("[]");
        QTest::newRow("not an array") << QByteArray(R"({"verse": "John 3:16"})");
        QTest::newRow("broken") << QByteArray("[{\"verse\": ");
    }

    void no_entries_no_verse()
    {
        QFETCH(QByteArray, list);
        // Counts calls to the source: an empty list has no valid index, so the pick must return
        // before drawing.
        int draws = 0;
        const VersePick pick([&draws](qsizetype) {
            ++draws;
            return 0;
        });
        QVERIFY(!pick.next(list_of(list), translation).has_value());
        QCOMPARE(draws, 0);
    }
};

QTEST_GUILESS_MAIN(TestVersePick)
#include "test_verse_pick.moc"
