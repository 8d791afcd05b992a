// The index, the loose scan, passage assembly and the catalogue, over small
// translations in both shapes.
#include "tests/verse/test_support.h"
#include "verse/translation_preload.h"

#include <QtTest>

using verse::PassageResult;
using verse::Translation;

// QTest keeps each table value in a QVariant, so PassageFound needs a metatype before addColumn
// and QFETCH can carry it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(verse::PassageFound)

namespace {
// In u8("...") below this is a plain function call, not the u8"..." literal prefix. It decodes the
// bytes of the tables' const char* text as UTF-8, which the escaped digits and dashes need.
QString u8(const char* s) { return QString::fromUtf8(s); }
// What a passage shows in place of a verse the translation lacks.
const QString NOT_FOUND = QStringLiteral("Passage not found");

// Reads a fixture by file name from data_dir(). Callers check loaded() themselves where a failed
// read could pass for a missing verse.
Translation load(const QString& name) { return verse::load_translation_file(data_dir(), name); }
}  // namespace

// QtTest pairs each slot with the slot of the same name plus _data: the _data slot fills a table,
// then the test slot runs once for each row and fetches the columns by name. A new test has to be
// declared under private slots or it will not run. The tests share no state; each loads or parses
// its own Translation, so they can run alone or in any order.
class TestVerseLookup : public QObject {
    Q_OBJECT
private slots:
    void entries_data();
    void entries();
    void scan_tails_differ_data();
    void scan_tails_differ();
    void member_types_data();
    void member_types();
    void shape_choice_data();
    void shape_choice();
    void nested_scan_data();
    void nested_scan();
    void names_that_normalise_to_nothing();
    void index_contents();
    void chapter_text_conversion_data();
    void chapter_text_conversion();
    void long_ranges_are_bounded_data();
    void long_ranges_are_bounded();
    void long_entries_data();
    void long_entries();
    void find_passage_data();
    void find_passage();
    void translations_replace_each_other();
    void explicit_book_and_reference();
    void verse_list_entries();
    void verse_box_text_data();
    void verse_box_text();
    void verse_box_text_cut_data();
    void verse_box_text_cut();
    void catalogue();
    void translation_loading();
    void translation_installed_data();
    void translation_installed();
    void preload_data();
    void preload();
};

// Every case holds for the flat and for the nested file, which carry the same verses.
void TestVerseLookup::entries_data()
{
    // QFETCH looks a column up by its name and type, so these strings have to match the variable
    // names in entries(), and the order of the values streamed into a row has to match the order
    // of the columns.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("passage");
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("valid");

    // Holds a case without its file, so that one table can be run against both shapes.
    struct Case {
        const char* tag;
        const char* entry;
        const char* passage;
        const char* display;
        bool valid;
    };
    // The split into book and reference falls at the last space. "Romans 8:28; 12:2" becomes the
    // book "Romans 8:28;" with "12:2", so only the second verse is shown, while "Psalm 23:1, 4"
    // leaves "4", which has no colon and is invalid. Verses are joined with one space each, empty
    // ones included: Jude 1:1-4 is missing, empty, empty, missing, which puts three spaces between
    // the two messages. An entry is valid when its reference parses, even if it selects no verse
    // or finds none.
    const Case cases[] = {
        {"single verse", "John 3:16", "For God so loved.", "John 3:16", true},
        {"range", "Psalm 23:1-3",
         "The Lord is my shepherd. He maketh me to lie down. He restoreth my soul.", "Psalm 23:1-3",
         true},
        {"comma list", "Psalm 23:1,4", "The Lord is my shepherd. Yea, though I walk.",
         "Psalm 23:1,4", true},
        {"space after the comma moves the split", "Psalm 23:1, 4", "", "Psalm 23:1, 4", false},
        {"chapters without space", "Romans 8:28;12:2", "And we know. Be not conformed.",
         "Romans 8:28;12:2", true},
        {"chapters with space: second alone by the scan", "Romans 8:28; 12:2", "Be not conformed.",
         "Romans 8:28; 12:2", true},
        {"numbered book", "1 John 4:7-8", "Beloved, let us love. He that loveth not.",
         "1 John 4:7-8", true},
        {"ordinal prefix", "III John 1:4", "I have no greater joy.", "III John 1:4", true},
        {"ordinal spelt out", "3rd John 1:4", "I have no greater joy.", "3rd John 1:4", true},
        {"book with spaces", "Song of Solomon 2:1", "I am the rose of Sharon.",
         "Song of Solomon 2:1", true},
        {"scan finds the plural", "Psalm 23:1", "The Lord is my shepherd.", "Psalm 23:1", true},
        {"missing verse taken from 1 John", "John 2:29", "If ye know.", "John 2:29", true},
        {"later duplicate wins", "Genesis 1:1", "Later Genesis text.", "Genesis 1:1", true},
        {"verse zero", "John 3:0", "Verse zero.", "John 3:0", true},
        {"two spaces", "John  3:16", "For God so loved.", "John 3:16", true},
        {"no colon", "Psalm 23", "", "Psalm 23", false},
        {"open range", "John 3:16-", "", "John 3:16-", false},
        {"reversed range", "John 3:18-16", "", "John 3:18-16", true},
        {"comma list", "John 3:16,18", "For God so loved. He that believeth.", "John 3:16,18",
         true},
        {"comma list with space", "John 3:16, 18", "", "John 3:16, 18", false},
        {"tab inside", "John\t3:16", "", "John\t3:16", false},
        {"book only", "Romans", "", "Romans", false},
        {"empty", "", "", "", false},
        {"surrounding white space", " \tJohn 3:16\r", "For God so loved.", "John 3:16", true},
        {"all verses missing still valid", "Mark 1:1-2", "Passage not found Passage not found",
         "Mark 1:1-2", true},
        {"unknown book", "Hezekiah 1:1", "Passage not found", "Hezekiah 1:1", true},
        {"empty text between neighbours", "Jude 1:1-4", "Passage not found   Passage not found",
         "Jude 1:1-4", true},
        {"missing text is empty in the index", "Jude 1:3", "", "Jude 1:3", true},
        {"double dash selects nothing", "John 3:1--3", "", "John 3:1--3", true},
        {"en dash joins the digits",
         "John 3:16\xE2\x80\x93"
         "17",
         "Passage not found",
         "John 3:16\xE2\x80\x93"
         "17",
         true},
        {"Arabic-Indic digits", "John \xD9\xA3:\xD9\xA1\xD9\xA6", "For God so loved.",
         "John \xD9\xA3:\xD9\xA1\xD9\xA6", true},
        {"mathematical digits", "John \xF0\x9D\x9F\x91:\xF0\x9D\x9F\x8F\xF0\x9D\x9F\x94",
         "For God so loved.", "John \xF0\x9D\x9F\x91:\xF0\x9D\x9F\x8F\xF0\x9D\x9F\x94", true},
        {"Han numeral chapter", "John \xE4\xB8\x89:16", "Passage not found", "John \xE4\xB8\x89:16",
         true},
        {"Kelvin sign: kjohn contains john",
         "\xE2\x84\xAA"
         "John 3:16",
         "For God so loved.",
         "\xE2\x84\xAA"
         "John 3:16",
         true},
    };
    // The file name goes into the row's tag so that a failure shows which shape broke. A case that
    // can only hold for one shape belongs in a test of its own, as in scan_tails_differ.
    for (const char* file : {"flat.json", "nested.json"})
        for (const Case& c : cases)
            QTest::addRow("%s: %s", file, c.tag)
                << QString(file) << u8(c.entry) << u8(c.passage) << u8(c.display) << c.valid;
}

// The three results are compared apart because they vary independently: "Hezekiah 1:1" is valid
// with only the message as its passage, and "John 3:18-16" is valid with an empty one.
void TestVerseLookup::entries()
{
    QFETCH(QString, file);
    QFETCH(QString, entry);
    QFETCH(QString, passage);
    QFETCH(QString, display);
    QFETCH(bool, valid);
    const Translation t = load(file);
    QVERIFY(t.loaded());
    const PassageResult r = verse::lookup_entry(t, entry);
    QCOMPARE(r.passage_text, passage);
    QCOMPARE(r.reference_display, display);
    QCOMPARE(r.valid, valid);
}

// A scanned verse without "text": the flat scan gives empty text, the nested
// scan nothing.
void TestVerseLookup::scan_tails_differ_data()
{
    // Both rows ask for the same verse, so the expected text is the whole difference between the
    // shapes.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("passage");
    QTest::newRow("flat") << "flat.json"
                          << "";
    QTest::newRow("nested") << "nested.json" << MISSING;
}

void TestVerseLookup::scan_tails_differ()
{
    QFETCH(QString, file);
    QFETCH(QString, passage);
    const Translation t = load(file);
    // "Jud" is not an indexed name, so the lookup falls through to the scan, which accepts a book
    // whose name contains it, here Jude. Asked as "Jude", the verse would come from the index and
    // the difference would not show.
    QCOMPARE(shown(verse::get_passage_text(t, "Jud", "1", 3)), passage);
    // Verse 2 is found with empty text in both shapes, which sets an empty verse apart from a
    // missing one.
    QCOMPARE(shown(verse::get_passage_text(t, "Jud", "1", 2)), QString(""));
}

void TestVerseLookup::member_types_data()
{
    // Each book in types.json isolates one kind of stored value. The index converts chapter and
    // verse to integers while it is built, whereas the scan compares the stored numbers by value,
    // so the same entry can be found one way and not the other.
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("chapter");
    QTest::addColumn<int>("verse");
    QTest::addColumn<QString>("text");

    // Exact names go through the index, shortened names through the scan.
    QTest::newRow("real chapter, index") << "Alpha"
                                         << "2" << 1 << "real chapter";
    QTest::newRow("real chapter, scan") << "Alph"
                                        << "2" << 1 << "real chapter";
    QTest::newRow("text numbers, index") << "Beta"
                                         << "3" << 1 << "text chapter";
    // The stored chapter is text. The index converts it to 3, but the scan does not treat text as
    // equal to a number, so the shortened name finds nothing.
    QTest::newRow("text numbers never equal, scan") << "Bet"
                                                    << "3" << 1 << MISSING;
    QTest::newRow("fractional truncates, index") << "Gamma"
                                                 << "23" << 1 << "fractional chapter";
    // The index drops the fraction and files the verse under chapter 23. The scan compares the
    // unrounded value, which equals no whole chapter.
    QTest::newRow("fractional equals nothing, scan") << "Gamm"
                                                     << "23" << 1 << MISSING;
    // True counts as 1 and false as 0, so the entry is chapter 1, verse 0. Here the index and the
    // scan agree.
    QTest::newRow("booleans, index") << "Delta"
                                     << "1" << 0 << "boolean numbers";
    QTest::newRow("booleans, scan") << "Delt"
                                    << "1" << 0 << "boolean numbers";
    // Chapter 0 is asked for because a null wrongly converted to zero would turn up there.
    QTest::newRow("null chapter, index") << "Epsilon"
                                         << "0" << 1 << MISSING;
    QTest::newRow("Arabic digit text, index") << "Zeta"
                                              << "3" << 4 << "arabic digit chapter";
    // Asking for chapter 0 shows that a number too large for the index leaves the entry out and is
    // not stored as zero. The next row does the same for a huge real.
    QTest::newRow("beyond 32 bits is skipped") << "Eta"
                                               << "0" << 1 << MISSING;
    QTest::newRow("huge real is skipped") << "Theta"
                                          << "0" << 1 << MISSING;
    // Null text still counts as a found verse, so the answer is an empty string and not MISSING.
    // Text that is a number is treated alike in the next row.
    QTest::newRow("null text is empty") << "Iota"
                                        << "1" << 1 << "";
    QTest::newRow("numeric text is empty") << "Kappa"
                                           << "1" << 1 << "";
    // An empty book name is contained in every name, so the scan would accept any book here. The
    // entry at 9:9 is still not found, because a flat entry whose book name is not text is passed
    // over before its numbers matter.
    QTest::newRow("numeric book name passed over") << ""
                                                   << "9" << 9 << MISSING;
    QTest::newRow("missing book name passed over") << ""
                                                   << "9" << 8 << MISSING;
    QTest::newRow("missing chapter") << "Lambda"
                                     << "1" << 1 << MISSING;
    // Truncation goes toward zero, so a value between -3 and -2 is filed under -2. Rounding down
    // would give -3 and this row would fail.
    QTest::newRow("negative real truncates toward zero") << "Mu"
                                                         << "-2" << 1 << "negative real chapter";
    // A superscript two is a digit by some Unicode tests but not a decimal digit, so the
    // conversion refuses it and the entry stays out of the index.
    QTest::newRow("superscript text does not convert") << "Nu"
                                                       << "2" << 1 << MISSING;
}

void TestVerseLookup::member_types()
{
    QFETCH(QString, book);
    QFETCH(QString, chapter);
    QFETCH(int, verse);
    QFETCH(QString, text);
    const Translation t = load("types.json");
    QVERIFY(t.loaded());
    QCOMPARE(shown(verse::get_passage_text(t, book, chapter, verse)), text);
}

void TestVerseLookup::shape_choice_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    // A "verses" array only decides the shape when it has entries. An empty one lets "books" be
    // read.
    QTest::newRow("empty verses, books used")
        << QByteArray(R"({"verses": [], "books": [{"name": "John",
        "chapters": [{"chapter": 3, "verses": [{"verse": 16, "text": "nested"}]}]}]})")
        << "nested";
    // "books" comes first in this text and still loses, so the choice does not depend on the order
    // of the members.
    QTest::newRow("verses win over books") << QByteArray(R"({"books": [{"name": "John",
        "chapters": [{"chapter": 3, "verses": [{"verse": 16, "text": "nested"}]}]}],
        "verses": [{"book_name": "John", "chapter": 3, "verse": 16, "text": "flat"}]})")
                                           << "flat";
    QTest::newRow("verses that is not an array")
        << QByteArray(R"({"verses": {"a": 1}, "books": [{"name": "John",
        "chapters": [{"chapter": 3, "verses": [{"verse": 16, "text": "nested"}]}]}]})")
        << "nested";
    // A document that parses but holds no verses still counts as loaded; shape_choice() checks
    // loaded() for this row too. Only the lookup comes back empty.
    QTest::newRow("neither") << QByteArray(R"({"verses": [], "books": []})") << MISSING;
    QTest::newRow("top level a list")
        << QByteArray(R"([{"book_name": "John", "chapter": 3, "verse": 16,
        "text": "flat"}])")
        << MISSING;
    // Of two members with the same name the last one counts. Were the first taken, its empty array
    // would select the nested books and the answer would be "nested".
    QTest::newRow("duplicate verses member")
        << QByteArray(R"({"verses": [], "books": [{"name": "John",
        "chapters": [{"chapter": 3, "verses": [{"verse": 16, "text": "nested"}]}]}],
        "verses": [{"book_name": "John", "chapter": 3, "verse": 16, "text": "flat"}]})")
        << "flat";
    // Wrong types are passed over one at a time without giving up the rest: null chapters, a
    // number for verses, a number among the chapters and a string among the verses all come before
    // the one good verse.
    QTest::newRow("chapters and verses of other types") << QByteArray(R"({"books": [{"name": "John",
        "chapters": null}, {"name": "John", "chapters": [{"chapter": 3, "verses": 5}, 7,
        {"chapter": 3, "verses": ["x", {"verse": 16, "text": "nested"}]}]}]})")
                                                        << "nested";
}

void TestVerseLookup::shape_choice()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    const Translation t = parse_translation(json);
    QVERIFY(t.loaded());
    QCOMPARE(shown(verse::get_passage_text(t, "John", "3", 16)), text);
    // The scan reads the same shape as the index.
    QCOMPARE(shown(verse::get_passage_text(t, "Joh", "3", 16)), text);
}

void TestVerseLookup::nested_scan_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("chapter");
    QTest::addColumn<int>("verse");
    QTest::addColumn<QString>("text");
    // The book John has no 3:17, so the index misses and the scan runs. It does not stop at the
    // first book that matches but goes on to 1 John, whose name also contains "john".
    QTest::newRow("later matching book tried") << "John"
                                               << "3" << 17 << "1 John text";
    // Unlike a book that lacks the verse, a matching verse without text stops the search: later
    // books are not tried and the verse counts as missing.
    QTest::newRow("verse without text ends the scan") << "John"
                                                      << "3" << 18 << MISSING;
    // A book without a name acts like one with an empty name, so it answers for whichever book is
    // asked, as long as chapter and verse match.
    QTest::newRow("nameless book matches all") << "Genesis"
                                               << "9" << 9 << "nameless book";
    QTest::newRow("null text ends the scan") << "Mar"
                                             << "1" << 1 << MISSING;
    QTest::newRow("nothing matches") << "John"
                                     << "4" << 1 << MISSING;
    // A chapter that does not convert to a number matches nothing, in the index or in the scan.
    QTest::newRow("unconvertible chapter") << "John"
                                           << "x" << 16 << MISSING;
}

void TestVerseLookup::nested_scan()
{
    QFETCH(QString, book);
    QFETCH(QString, chapter);
    QFETCH(int, verse);
    QFETCH(QString, text);
    const Translation t = load("nested_scan.json");
    QVERIFY(t.loaded());
    QCOMPARE(shown(verse::get_passage_text(t, book, chapter, verse)), text);
}

// Book names that are empty after normalising get no index entry, yet the scan accepts them for
// any book. All of Exodus 1:1-3 therefore comes from the scan, and verse 3, which no book has,
// still contributes the message.
void TestVerseLookup::names_that_normalise_to_nothing()
{
    const Translation t = load("empty_names.json");
    QVERIFY(t.loaded());
    QCOMPARE(t.indexed_verses(), size_t(0));
    const PassageResult r = verse::lookup_entry(t, "Exodus 1:1-3");
    QCOMPARE(r.passage_text, QString("first book second book two Passage not found"));
    QVERIFY(r.valid);
}

// The counts are of distinct keys, not of entries in the file. They change with the fixtures, so
// adding a verse to one of the files means changing the number here.
void TestVerseLookup::index_contents()
{
    // 19 entries, one duplicate key.
    QCOMPARE(load("flat.json").indexed_verses(), size_t(18));
    QCOMPARE(load("nested.json").indexed_verses(), size_t(18));
    // Alpha, Beta, Gamma, Delta, Zeta, Iota, Kappa, Mu.
    QCOMPARE(load("types.json").indexed_verses(), size_t(8));
    QCOMPARE(Translation().indexed_verses(), size_t(0));
}

void TestVerseLookup::chapter_text_conversion_data()
{
    QTest::addColumn<QString>("chapter");
    QTest::addColumn<QString>("text");
    QTest::newRow("digits") << "3"
                            << "For God so loved.";
    QTest::newRow("surrounding space and plus") << " +3 "
                                                << "For God so loved.";
    QTest::newRow("leading zeros") << "003"
                                   << "For God so loved.";
    // Any Unicode decimal digit converts, not just ASCII. The next row uses a digit that takes two
    // UTF-16 units, which a conversion working unit by unit would miss.
    QTest::newRow("Devanagari digit") << u8("\u0969") << "For God so loved.";
    QTest::newRow("bold digit outside the BMP") << u8("\U0001D7D1") << "For God so loved.";
    // This character has the numeric value three but is not a decimal digit, so it does not
    // convert.
    QTest::newRow("Han numeral") << u8("\u4E09") << MISSING;
    QTest::newRow("superscript") << u8("\u00b3") << MISSING;
    QTest::newRow("sign only") << "-" << MISSING;
    QTest::newRow("empty") << "" << MISSING;
    // White space is dropped at the ends only. Inside the number it makes the whole text invalid,
    // and neither 3 nor 30 is tried.
    QTest::newRow("inner space") << "3 0" << MISSING;
    // 4294967299 is 2^32 + 3. A conversion that wrapped to 32 bits would give 3 and wrongly find
    // John 3:16.
    QTest::newRow("overflow") << "4294967299" << MISSING;
}

void TestVerseLookup::chapter_text_conversion()
{
    QFETCH(QString, chapter);
    QFETCH(QString, text);
    const Translation t = load("flat.json");
    QCOMPARE(shown(verse::get_passage_text(t, "John", chapter, 16)), text);
}

void TestVerseLookup::long_ranges_are_bounded_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("verses");
    // The bounds as numbers, not as the constants the code reads: a change of
    // either is a change of what the program shows, and fails here.
    const int range = 500;
    const int passage = 5000;
    // Asks for exactly as many verses as one range may give, starting at verse 1.
    const QString full_range = QStringLiteral("1:1-%1").arg(range);
    QTest::newRow("a full range") << "Mark " + full_range << range;
    QTest::newRow("one verse more cut") << QStringLiteral("Mark 1:1-%1").arg(range + 1) << range;
    // The range spans 648 verses and ends at the largest int. It has to be cut to 500, and a loop
    // that steps past its last verse would overflow if the end were used as it stands.
    QTest::newRow("near the int limit") << "Mark 1:2147483000-2147483647" << range;
    QTest::newRow("huge") << "Mark 1:1-999999999" << range;
    // The cut applies to each range, not to the entry, so two oversized ranges give 2 * 500 = 1000
    // verses.
    QTest::newRow("each range on its own") << "Mark 1:1-999999999;2:1-999999999" << 2 * range;
    // 5000 / 500 = 10 ranges fill the passage exactly. The row after that adds an eleventh, which
    // asks for 5500 verses and still gets 5000.
    const int ranges = passage / range;
    QTest::newRow("whole ranges up to the passage's bound")
        << "Mark " + QStringList(ranges, full_range).join(';') << passage;
    QTest::newRow("the passage as a whole")
        << "Mark " + QStringList(ranges + 1, full_range).join(';') << passage;
    // The second dash is a minus sign, so the range runs from 1 down to the smallest int and
    // selects nothing. Taking the length as end minus start would not fit in an int here.
    QTest::newRow("from the most negative") << "Mark 1:1--2147483648" << 0;
}

void TestVerseLookup::long_ranges_are_bounded()
{
    QFETCH(QString, entry);
    QFETCH(int, verses);
    const Translation t = load("flat.json");
    const PassageResult r = verse::lookup_entry(t, entry);
    QVERIFY(r.valid);
    // The flat file lacks the Mark verses asked for, so each selected verse adds the message once
    // and counting the messages counts the verses.
    QCOMPARE(int(r.passage_text.count(NOT_FOUND)), verses);
}

// A 2 MB entry of single verses: the passage holds as many verses as it may,
// each what a lookup of that verse alone gives, through the index or the
// scan (where the first matching entry wins and stored numbers compare by value).
void TestVerseLookup::long_entries_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("book");
    QTest::addColumn<QList<int>>("verses");  // chapter, verse, chapter, verse...
    // "Genesis 1:1" gives the later duplicate through the index, but "Gen" goes to the scan, which
    // stops at the earlier one. A faster path for long entries has to keep that difference.
    QTest::newRow("flat, scan's first entry wins") << "flat.json"
                                                   << "Gen" << QList<int>{1, 1, 1, 2};
    QTest::newRow("flat, entries without text") << "flat.json"
                                                << "Jud" << QList<int>{1, 3, 1, 2};
    // One entry crosses every route: 3:16 and 3:0 are in the index, 2:29 is found by the scan in 1
    // John, and 99:1 is nowhere.
    QTest::newRow("flat, index and scan mixed") << "flat.json"
                                                << "John" << QList<int>{3, 16, 2, 29, 99, 1, 3, 0};
    QTest::newRow("flat, stored numbers by value")
        << "types.json"
        << "!!" << QList<int>{2, 1, 1, 0, 23, 1, 3, 1, 9, 9, 1, 1};
    // The pairs repeat situations from nested_scan: 3:17 comes from a later book, 3:18 ends at a
    // verse without text, 9:9 falls to the nameless book and 4:1 matches nothing.
    QTest::newRow("nested, later books and ends")
        << "nested_scan.json"
        << "John" << QList<int>{3, 17, 3, 18, 9, 9, 3, 16, 4, 1};
    QTest::newRow("nested, null text") << "nested_scan.json"
                                       << "Mar" << QList<int>{1, 1, 2, 2};
}

void TestVerseLookup::long_entries()
{
    QFETCH(QString, file);
    QFETCH(QString, book);
    QFETCH(QList<int>, verses);
    const Translation t = load(file);
    QVERIFY(t.loaded());

    // For the pairs 1:1 and 1:2 the unit is ",1:1,1:2". The first copy loses its leading comma
    // after the book name, and whole units are then appended. The reference never contains a
    // space, so the split between book and reference stays where it is.
    QString unit;
    for (qsizetype i = 0; i < verses.size(); i += 2)
        unit += QStringLiteral(",%1:%2").arg(verses[i]).arg(verses[i + 1]);
    QString entry = book + ' ' + unit.mid(1);
    while (entry.size() < 2 * 1024 * 1024)
        entry += unit;

    QStringList expected;
    // The entry repeats its pairs, so the k-th verse starts at 2k modulo the list's size: with two
    // pairs that is 0, 2, 0, 2. The list has to hold an even number of values, or verses[i + 1]
    // would run past its end.
    for (int k = 0; k < 5000; ++k) {  // the passage's bound
        const qsizetype i = (2 * k) % verses.size();
        expected << verse::get_passage_text(t, book, QString::number(verses[i]), verses[i + 1])
                        .value_or(NOT_FOUND);
    }
    const PassageResult r = verse::lookup_entry(t, entry);
    QVERIFY(r.valid);
    // Only the passage is bounded. The reference keeps the whole entry, however long.
    QCOMPARE(r.reference_display, entry);
    // The passage is trimmed after joining, which matters when the first or last verse is empty.
    // For "Jud" all of them are, so 4999 joining spaces shrink to an empty string.
    QCOMPARE(r.passage_text, expected.join(' ').trimmed());
}

// Found or not is the lookup's answer, whatever text a verse holds.
void TestVerseLookup::find_passage_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<verse::PassageFound>("found");
    const QByteArray flat = R"({"verses": [
        {"book_name": "John", "chapter": 3, "verse": 16, "text": "For God so loved."},
        {"book_name": "John", "chapter": 3, "verse": 17, "text": "Passage not found"},
        {"book_name": "Jude", "chapter": 1, "verse": 2}]})";
    const QByteArray nested = R"({"books": [{"name": "John", "chapters": [{"chapter": 3, "verses": [
        {"verse": 16}]}]}]})";
    using verse::PassageFound;
    QTest::newRow("indexed verse") << flat << "John 3:16" << PassageFound::Found;
    // Guards against deciding the result by comparing the passage with the message. This verse
    // exists, and its own text happens to be the same words.
    QTest::newRow("a verse whose text reads like a miss")
        << flat << "John 3:17" << PassageFound::Found;
    QTest::newRow("missing verse") << flat << "John 3:18" << PassageFound::NoneFound;
    // One hit is enough: verses 18 and 19 are missing, 16 is there, and the answer is Found.
    QTest::newRow("one found among missing ones")
        << flat << "John 3:18-19,16" << PassageFound::Found;
    // A reference that selects no verse has its own answer, so callers can tell it from verses
    // that were looked for and not found.
    QTest::newRow("reversed range selects nothing")
        << flat << "John 3:18-16" << PassageFound::NoVerses;
    QTest::newRow("flat scan hit without text") << flat << "Jud 1:2" << PassageFound::Found;
    // The nested index keeps a verse without text as an empty one, so the full name finds it. The
    // shortened name in the last row reaches the scan, which treats the same verse as missing.
    QTest::newRow("nested index entry without text")
        << nested << "John 3:16" << PassageFound::Found;
    QTest::newRow("nested scan hit without text")
        << nested << "Joh 3:16" << PassageFound::NoneFound;
}

void TestVerseLookup::find_passage()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, entry);
    QFETCH(verse::PassageFound, found);
    const Translation t = parse_translation(json);
    QVERIFY(t.loaded());
    const auto [book, ref] = verse::parse_verse_ref(entry);
    QCOMPARE(verse::find_passage(t, book, verse::parse_reference_segments(ref)), found);
    // get_passage_text agrees for a single verse.
    const std::vector<verse::VerseRange> ranges = verse::parse_reference_segments(ref);
    // The two functions can only be compared when the reference names exactly one verse. "3:18-16"
    // has unequal ends and "3:18-19,16" gives more than one range, so both skip this check.
    if (ranges.size() == 1 && ranges[0].start == ranges[0].end)
        QCOMPARE(bool(verse::get_passage_text(t, book, ranges[0].chapter, ranges[0].start)),
                 found == verse::PassageFound::Found);
}

// A translation replaced by another answers from the new one alone.
void TestVerseLookup::translations_replace_each_other()
{
    // John 3:16 is in both files with different text, so an index or document left over from the
    // first one would show in the second answer.
    Translation t = load("flat.json");
    QCOMPARE(verse::lookup_entry(t, "John 3:16").passage_text, QString("For God so loved."));
    t = load("nested_scan.json");
    QVERIFY(t.loaded());
    QCOMPARE(verse::lookup_entry(t, "John 3:16").passage_text, QString("John text"));
    // An empty Translation may still be asked: the lookup gives the usual message and does not
    // need loaded() checked first.
    t = Translation();
    QVERIFY(!t.loaded());
    QCOMPARE(verse::lookup_entry(t, "John 3:16").passage_text, NOT_FOUND);
}

void TestVerseLookup::explicit_book_and_reference()
{
    const Translation t = load("flat.json");
    PassageResult r = verse::build_passage_text(t, "John", "3:16");
    QCOMPARE(r.passage_text, QString("For God so loved."));
    QCOMPARE(r.reference_display, QString("John 3:16"));
    // An empty book takes both parts from original_ref.
    r = verse::build_passage_text(t, "", "ignored", "Romans 12:2");
    QCOMPARE(r.passage_text, QString("Be not conformed."));
    QCOMPARE(r.reference_display, QString("Romans 12:2"));
    // Without original_ref the display is built and trimmed.
    r = verse::build_passage_text(t, "", "3:16");
    QVERIFY(!r.valid);
    QCOMPARE(r.reference_display, QString("3:16"));
    // original_ref is what gets displayed, trimmed, even when the reference is empty and the
    // result is invalid.
    r = verse::build_passage_text(t, "John", "", " John ");
    QVERIFY(!r.valid);
    QCOMPARE(r.reference_display, QString("John"));
}

void TestVerseLookup::verse_list_entries()
{
    const verse::VerseList list = verse::load_verse_list(data_dir());
    QVERIFY(list.loaded());
    QCOMPARE(list.size(), size_t(5));
    QStringList texts;
    for (size_t i = 0; i < list.size(); ++i)
        texts << list.entry_text(i);
    // Elements that yield no text keep their place as empty strings. Dropping them would shift
    // "Romans 12:2" from index 4 and break any use of positions in the list.
    QCOMPARE(texts, QStringList({"John 3:16", "", "", "", "Romans 12:2"}));
    // An index past the end gives an empty string, so a stale position does no harm.
    QCOMPARE(list.entry_text(99), QString(""));

    // JSON that is not a list loads with size 0, whereas a file that cannot be read is not loaded
    // at all. Size alone does not tell the two apart.
    const QByteArray object = R"({"verse": "John 3:16"})";
    const verse::VerseList not_a_list =
        verse::VerseList::parse(object.constData(), size_t(object.size()));
    QVERIFY(not_a_list.loaded());
    QCOMPARE(not_a_list.size(), size_t(0));
    QCOMPARE(not_a_list.entry_text(0), QString(""));

    const verse::VerseList missing = verse::load_verse_list(data_dir(), "no_such_file.json");
    QVERIFY(!missing.loaded());
    QCOMPARE(missing.size(), size_t(0));
}

void TestVerseLookup::verse_box_text_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    QTest::newRow("valid") << "John 3:16"
                           << "For God so loved.\n\n- John 3:16";
    // An invalid entry has an empty passage, so the box puts the message in its place and shows
    // the trimmed entry as the reference.
    QTest::newRow("invalid shows the entry") << " Psalm 23 "
                                             << "Passage not found\n\n- Psalm 23";
    QTest::newRow("empty entry") << ""
                                 << "Passage not found\n\n- Unknown reference";
    // The reference is valid though it selects nothing, so the empty passage stays empty and no
    // message replaces it.
    QTest::newRow("reversed range") << "John 3:18-16"
                                    << "\n\n- John 3:18-16";
}

void TestVerseLookup::verse_box_text()
{
    QFETCH(QString, entry);
    QFETCH(QString, text);
    const Translation t = load("flat.json");
    const verse::VerseBoxText box = verse::verse_box_text(verse::lookup_entry(t, entry), entry);
    QCOMPARE(box.text(), text);
    QCOMPARE(box.passage_text + "\n\n- " + box.reference_display, text);
}

void TestVerseLookup::verse_box_text_cut_data()
{
    const int P = verse::MAX_BOX_PASSAGE_CHARS;
    const int R = verse::MAX_BOX_REFERENCE_CHARS;
    QTest::addColumn<QString>("passage");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("shown_passage");
    QTest::addColumn<QString>("shown_reference");
    QTest::newRow("both at their limits")
        << QString(P, 'a') << QString(R, 'b') << QString(P, 'a') << QString(R, 'b');
    // The ellipsis comes on top of the limit: P + 1 letters are shown as P letters and the mark.
    QTest::newRow("one over, no space") << QString(P + 1, 'a') << QString(R + 1, 'b')
                                        << QString(P, 'a') + u'…' << QString(R, 'b') + u'…';
    // The repeats give at least P + 46 characters, so the text is over the limit whatever P is.
    const QString words = QString("word ").repeated(P / 5 + 10);
    // The expected cut relies on P being a multiple of five. With P = 10 the first ten characters
    // are "word word ", the cut falls at the closing space and nine letters and spaces remain. A
    // limit that is not a multiple of five needs another expected value.
    QTest::newRow("cut at a space")
        << words << "John 3:16" << words.left(P - 1) + u'…' << "John 3:16";
    // A surrogate pair straddling the limit is left out whole.
    const QString pairs = QString(R - 1, 'x') + QString::fromUtf8("\U0001D11E") + "yy";
    // The pair takes the units just before and just after the limit R. Cutting at R would leave
    // half a character, so the text ends one unit earlier, at R - 1.
    QTest::newRow("surrogate pair kept whole")
        << "text" << pairs << "text" << QString(R - 1, 'x') + u'…';
}

// A 2 MB entry once took seconds to lay out; the box shows a bounded text,
// the fields keep everything for copies and exports.
void TestVerseLookup::verse_box_text_cut()
{
    QFETCH(QString, passage);
    QFETCH(QString, reference);
    QFETCH(QString, shown_passage);
    QFETCH(QString, shown_reference);
    const verse::VerseBoxText box{passage, reference};
    QCOMPARE(box.shown_text(), shown_passage + "\n\n- " + shown_reference);
    QCOMPARE(box.text(), passage + "\n\n- " + reference);
    QCOMPARE(box.passage_text, passage);
    QCOMPARE(box.reference_display, reference);
}

void TestVerseLookup::catalogue()
{
    const QStringList names = verse::bible_versions_list();
    QCOMPARE(names.size(), 52);
    QCOMPARE(names.first(), QString("AKJV"));
    QCOMPARE(names.at(19), QString("Tok Pisin"));
    QCOMPARE(names.at(26), QString("French"));
    QCOMPARE(names.last(), QString("Vietnamese"));
    // A set drops repeats, so an equal size proves that no name occurs twice.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 52);
    // The file base cannot be worked out from the name: "Indonesian" maps to indo_tb, while
    // indonesian belongs to "Indonesian2". The lookup has to go through the catalogue.
    QCOMPARE(verse::version_file_base("Indonesian"), QString("indo_tb"));
    QCOMPARE(verse::version_file_base("Indonesian2"), QString("indonesian"));
    QCOMPARE(verse::version_file_base("Hebrew Modern"), QString("hebmodern"));
    QCOMPARE(verse::version_file_base("Latvian"), QString("lvgluck8"));
    // A name the catalogue lacks falls back to its lower-case form, with spaces kept.
    QCOMPARE(verse::version_file_base("My Version"), QString("my version"));
    QCOMPARE(verse::version_file_base("kjv"), QString("kjv"));
}

void TestVerseLookup::translation_loading()
{
    QTemporaryDir dir;
    // The copy takes the lower-case file base, while the load below asks for "KJV_Strongs", so the
    // name has to pass through the mapping to find it.
    QVERIFY(QFile::copy(data_dir() + "/flat.json", dir.filePath("kjv_strongs.json")));
    Translation t = verse::load_translation(dir.path(), "KJV_Strongs");
    QVERIFY(t.loaded());
    // t is read again below on purpose. The move has to reset the source as well as hand over its
    // contents, or loaded() and the index could disagree about what is left.
    Translation moved = std::move(t);
    QCOMPARE(verse::lookup_entry(moved, "John 3:17").passage_text, QString("For God sent not."));
    // What is left behind reads as a translation without verses.
    QVERIFY(!t.loaded());
    QCOMPARE(t.indexed_verses(), size_t(0));
    QVERIFY(!verse::get_passage_text(t, "John", "3", 17));

    const Translation missing = verse::load_translation(dir.path(), "WEB");
    QVERIFY(!missing.loaded());
    QCOMPARE(missing.indexed_verses(), size_t(0));
    QCOMPARE(verse::lookup_entry(missing, "John 3:16").passage_text, NOT_FOUND);
}

void TestVerseLookup::translation_installed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");  // made in the directory; a trailing / makes a folder
    QTest::addColumn<bool>("installed");
    QTest::newRow("catalogue entry") << "KJV_Strongs"
                                     << "kjv_strongs.json" << true;
    QTest::newRow("file base unlike the name") << "Indonesian"
                                               << "indo_tb.json" << true;
    // indonesian.json is the file of "Indonesian2", so its presence must not make "Indonesian"
    // look installed.
    QTest::newRow("not the name's own spelling") << "Indonesian"
                                                 << "indonesian.json" << false;
    QTest::newRow("name outside the catalogue") << "My Version"
                                                << "my version.json" << true;
    QTest::newRow("another translation's file") << "WEB"
                                                << "kjv.json" << false;
    // A folder called web.json exists under the right name but cannot be read as a translation, so
    // checking for existence alone is not enough.
    QTest::newRow("a folder of that name") << "WEB"
                                           << "web.json/" << false;
}

void TestVerseLookup::translation_installed()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(bool, installed);
    QTemporaryDir dir;
    // The trailing slash only marks the row as a folder; chopped(1) removes it to give the name to
    // create.
    if (file.endsWith('/'))
        QVERIFY(QDir(dir.path()).mkdir(file.chopped(1)));
    else
        QVERIFY(QFile::copy(data_dir() + "/flat.json", dir.filePath(file)));
    QCOMPARE(verse::translation_installed(dir.path(), name), installed);
    // It answers for the file load_translation reads.
    if (installed)
        QVERIFY(verse::load_translation(dir.path(), name).loaded());
}

// The three files hold different text for John 3:16, so the text that comes back shows which file
// was read.
void TestVerseLookup::preload_data()
{
    QTest::addColumn<QString>("started");  // "folder/name", empty for none
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("john_3_16");  // empty: nothing loaded
    QTest::newRow("its own read") << "a/KJV"
                                  << "a/KJV"
                                  << "For God so loved.";
    // A read started for one translation must not be handed out for another. Folder and name both
    // have to match, or take() reads the requested file itself.
    QTest::newRow("another name") << "a/KJV"
                                  << "a/WEB"
                                  << "WEB in a.";
    QTest::newRow("another folder") << "a/KJV"
                                    << "b/KJV"
                                    << "KJV in b.";
    QTest::newRow("nothing started") << ""
                                     << "a/WEB"
                                     << "WEB in a.";
    QTest::newRow("no such file") << "a/ASV"
                                  << "a/ASV"
                                  << "";
    // A failed early read for ASV must not spoil the later request for KJV.
    QTest::newRow("started for a missing file") << "a/ASV"
                                                << "a/KJV"
                                                << "For God so loved.";
}

void TestVerseLookup::preload()
{
    QFETCH(QString, started);
    QFETCH(QString, taken);
    QFETCH(QString, john_3_16);
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkdir("a") && QDir(root.path()).mkdir("b"));
    QVERIFY(QFile::copy(data_dir() + "/flat.json", root.filePath("a/kjv.json")));
    // Writes a flat translation with one verse. The lambda returns nothing because QVERIFY leaves
    // by a plain return, and the file is flushed and closed when f goes out of scope, before
    // anything reads it.
    const auto write_one = [&root](const QString& file, const char* text) {
        QFile f(root.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(
                    R"({"verses": [{"book_name": "John", "chapter": 3, "verse": 16, "text": ")") +
                text + "\"}]}");
    };
    write_one("a/web.json", "WEB in a.");
    write_one("b/kjv.json", "KJV in b.");
    // For "a/KJV" this gives the path of folder a under the temporary root, and name() below gives
    // "KJV".
    const auto dir = [&root](const QString& where) {
        return root.filePath(where.section('/', 0, 0));
    };
    const auto name = [](const QString& where) { return where.section('/', 1); };

    // With nothing started, the default object still answers take() by reading the file then and
    // there.
    verse::TranslationPreload early;
    if (!started.isEmpty())
        early = verse::TranslationPreload(dir(started), name(started));
    const Translation t = early.take(dir(taken), name(taken));
    // An empty expected text stands for a file that does not exist, so the translation must come
    // back not loaded.
    QCOMPARE(t.loaded(), !john_3_16.isEmpty());
    if (t.loaded())
        QCOMPARE(verse::lookup_entry(t, "John 3:16").passage_text, john_3_16);
    // What was started is spent: a second take reads the file again.
    const Translation again = early.take(dir(taken), name(taken));
    // Both takes have to agree, whether the first was served by the early read or by reading the
    // file at once.
    QCOMPARE(again.loaded(), t.loaded());
    QCOMPARE(again.indexed_verses(), t.indexed_verses());
}

// Runs the tests without creating an application object, so nothing tested here may depend on one.
// The .moc include after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestVerseLookup)
#include "test_verse_lookup.moc"
