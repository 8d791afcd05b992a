// The index, the loose scan, passage assembly and the catalogue, over small
// translations in both shapes.
#include "test_support.h"

#include <QtTest>

using verse::JsonFile;
using verse::PassageResult;

namespace {
QString u8(const char* s) { return QString::fromUtf8(s); }
const QString NOT_FOUND = QStringLiteral("Passage not found");

struct Loaded {
    JsonFile file;
    verse::VerseIndex index;
};
Loaded load(const QString& name)
{
    Loaded t{verse::load_json_file(data_dir(), name), {}};
    t.index = verse::build_verse_index(t.file.root());
    return t;
}
}  // namespace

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
    void index_from_other_data();
    void explicit_book_and_reference();
    void verse_list_entries();
    void verse_box_text_data();
    void verse_box_text();
    void catalogue();
    void translation_loading();
};

// Every case holds for the flat and for the nested file, which carry the same verses.
void TestVerseLookup::entries_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("passage");
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("valid");

    struct Case {
        const char* tag;
        const char* entry;
        const char* passage;
        const char* display;
        bool valid;
    };
    const Case cases[] = {
        {"single verse", "John 3:16", "For God so loved.", "John 3:16", true},
        {"range", "Psalm 23:1-3", "The Lord is my shepherd. He maketh me to lie down. He restoreth my soul.",
         "Psalm 23:1-3", true},
        {"comma list", "Psalm 23:1,4", "The Lord is my shepherd. Yea, though I walk.", "Psalm 23:1,4", true},
        {"space after the comma moves the split", "Psalm 23:1, 4", "", "Psalm 23:1, 4", false},
        {"chapters without space", "Romans 8:28;12:2", "And we know. Be not conformed.", "Romans 8:28;12:2", true},
        {"chapters with space: second alone by the scan", "Romans 8:28; 12:2", "Be not conformed.",
         "Romans 8:28; 12:2", true},
        {"numbered book", "1 John 4:7-8", "Beloved, let us love. He that loveth not.", "1 John 4:7-8", true},
        {"ordinal prefix", "III John 1:4", "I have no greater joy.", "III John 1:4", true},
        {"ordinal spelt out", "3rd John 1:4", "I have no greater joy.", "3rd John 1:4", true},
        {"book with spaces", "Song of Solomon 2:1", "I am the rose of Sharon.", "Song of Solomon 2:1", true},
        {"scan finds the plural", "Psalm 23:1", "The Lord is my shepherd.", "Psalm 23:1", true},
        {"missing verse taken from 1 John", "John 2:29", "If ye know.", "John 2:29", true},
        {"later duplicate wins", "Genesis 1:1", "Later Genesis text.", "Genesis 1:1", true},
        {"verse zero", "John 3:0", "Verse zero.", "John 3:0", true},
        {"two spaces", "John  3:16", "For God so loved.", "John 3:16", true},
        {"no colon", "Psalm 23", "", "Psalm 23", false},
        {"open range", "John 3:16-", "", "John 3:16-", false},
        {"reversed range", "John 3:18-16", "", "John 3:18-16", true},
        {"comma list", "John 3:16,18", "For God so loved. He that believeth.", "John 3:16,18", true},
        {"comma list with space", "John 3:16, 18", "", "John 3:16, 18", false},
        {"tab inside", "John\t3:16", "", "John\t3:16", false},
        {"book only", "Romans", "", "Romans", false},
        {"empty", "", "", "", false},
        {"surrounding white space", " \tJohn 3:16\r", "For God so loved.", "John 3:16", true},
        {"all verses missing still valid", "Mark 1:1-2", "Passage not found Passage not found", "Mark 1:1-2", true},
        {"unknown book", "Hezekiah 1:1", "Passage not found", "Hezekiah 1:1", true},
        {"empty text between neighbours", "Jude 1:1-4",
         "Passage not found   Passage not found", "Jude 1:1-4", true},
        {"missing text is empty in the index", "Jude 1:3", "", "Jude 1:3", true},
        {"double dash selects nothing", "John 3:1--3", "", "John 3:1--3", true},
        {"en dash joins the digits", "John 3:16\xE2\x80\x93" "17", "Passage not found", "John 3:16\xE2\x80\x93" "17",
         true},
        {"Arabic-Indic digits", "John \xD9\xA3:\xD9\xA1\xD9\xA6", "For God so loved.",
         "John \xD9\xA3:\xD9\xA1\xD9\xA6", true},
        {"mathematical digits", "John \xF0\x9D\x9F\x91:\xF0\x9D\x9F\x8F\xF0\x9D\x9F\x94", "For God so loved.",
         "John \xF0\x9D\x9F\x91:\xF0\x9D\x9F\x8F\xF0\x9D\x9F\x94", true},
        {"Han numeral chapter", "John \xE4\xB8\x89:16", "Passage not found", "John \xE4\xB8\x89:16", true},
        {"Kelvin sign: kjohn contains john", "\xE2\x84\xAA" "John 3:16", "For God so loved.",
         "\xE2\x84\xAA" "John 3:16", true},
    };
    for (const char* file : {"flat.json", "nested.json"})
        for (const Case& c : cases)
            QTest::addRow("%s: %s", file, c.tag)
                << QString(file) << u8(c.entry) << u8(c.passage) << u8(c.display) << c.valid;
}

void TestVerseLookup::entries()
{
    QFETCH(QString, file);
    QFETCH(QString, entry);
    QFETCH(QString, passage);
    QFETCH(QString, display);
    QFETCH(bool, valid);
    const Loaded t = load(file);
    QVERIFY(t.file.loaded());
    const PassageResult r = verse::lookup_entry(t.file.root(), t.index, entry);
    QCOMPARE(r.passage_text, passage);
    QCOMPARE(r.reference_display, display);
    QCOMPARE(r.valid, valid);
}

// A scanned verse without "text": the flat scan gives empty text, the nested
// scan "Passage not found".
void TestVerseLookup::scan_tails_differ_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("passage");
    QTest::newRow("flat") << "flat.json" << "";
    QTest::newRow("nested") << "nested.json" << NOT_FOUND;
}

void TestVerseLookup::scan_tails_differ()
{
    QFETCH(QString, file);
    QFETCH(QString, passage);
    const Loaded t = load(file);
    QCOMPARE(verse::get_passage_text(t.file.root(), t.index, "Jud", "1", 3), passage);
    QCOMPARE(verse::get_passage_text(t.file.root(), t.index, "Jud", "1", 2), QString(""));
}

void TestVerseLookup::member_types_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("chapter");
    QTest::addColumn<int>("verse");
    QTest::addColumn<QString>("text");

    // Exact names go through the index, shortened names through the scan.
    QTest::newRow("real chapter, index") << "Alpha" << "2" << 1 << "real chapter";
    QTest::newRow("real chapter, scan") << "Alph" << "2" << 1 << "real chapter";
    QTest::newRow("text numbers, index") << "Beta" << "3" << 1 << "text chapter";
    QTest::newRow("text numbers never equal, scan") << "Bet" << "3" << 1 << NOT_FOUND;
    QTest::newRow("fractional truncates, index") << "Gamma" << "23" << 1 << "fractional chapter";
    QTest::newRow("fractional equals nothing, scan") << "Gamm" << "23" << 1 << NOT_FOUND;
    QTest::newRow("booleans, index") << "Delta" << "1" << 0 << "boolean numbers";
    QTest::newRow("booleans, scan") << "Delt" << "1" << 0 << "boolean numbers";
    QTest::newRow("null chapter, index") << "Epsilon" << "0" << 1 << NOT_FOUND;
    QTest::newRow("Arabic digit text, index") << "Zeta" << "3" << 4 << "arabic digit chapter";
    QTest::newRow("beyond 32 bits is skipped") << "Eta" << "0" << 1 << NOT_FOUND;
    QTest::newRow("huge real is skipped") << "Theta" << "0" << 1 << NOT_FOUND;
    QTest::newRow("null text is empty") << "Iota" << "1" << 1 << "";
    QTest::newRow("numeric text is empty") << "Kappa" << "1" << 1 << "";
    QTest::newRow("numeric book name passed over") << "" << "9" << 9 << NOT_FOUND;
    QTest::newRow("missing book name passed over") << "" << "9" << 8 << NOT_FOUND;
    QTest::newRow("missing chapter") << "Lambda" << "1" << 1 << NOT_FOUND;
    QTest::newRow("negative real truncates toward zero") << "Mu" << "-2" << 1 << "negative real chapter";
    QTest::newRow("superscript text does not convert") << "Nu" << "2" << 1 << NOT_FOUND;
}

void TestVerseLookup::member_types()
{
    QFETCH(QString, book);
    QFETCH(QString, chapter);
    QFETCH(int, verse);
    QFETCH(QString, text);
    const Loaded t = load("types.json");
    QVERIFY(t.file.loaded());
    QCOMPARE(verse::get_passage_text(t.file.root(), t.index, book, chapter, verse), text);
}

void TestVerseLookup::shape_choice_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty verses, books used") << QByteArray(R"({"verses": [], "books": [{"name": "John",
        "chapters": [{"chapter": 3, "verses": [{"verse": 16, "text": "nested"}]}]}]})") << "nested";
    QTest::newRow("verses win over books") << QByteArray(R"({"books": [{"name": "John",
        "chapters": [{"chapter": 3, "verses": [{"verse": 16, "text": "nested"}]}]}],
        "verses": [{"book_name": "John", "chapter": 3, "verse": 16, "text": "flat"}]})") << "flat";
    QTest::newRow("verses that is not an array") << QByteArray(R"({"verses": {"a": 1}, "books": [{"name": "John",
        "chapters": [{"chapter": 3, "verses": [{"verse": 16, "text": "nested"}]}]}]})") << "nested";
    QTest::newRow("neither") << QByteArray(R"({"verses": [], "books": []})") << NOT_FOUND;
    QTest::newRow("top level a list") << QByteArray(R"([{"book_name": "John", "chapter": 3, "verse": 16,
        "text": "flat"}])") << NOT_FOUND;
    QTest::newRow("duplicate verses member") << QByteArray(R"({"verses": [], "books": [{"name": "John",
        "chapters": [{"chapter": 3, "verses": [{"verse": 16, "text": "nested"}]}]}],
        "verses": [{"book_name": "John", "chapter": 3, "verse": 16, "text": "flat"}]})") << "flat";
    QTest::newRow("chapters and verses of other types") << QByteArray(R"({"books": [{"name": "John",
        "chapters": null}, {"name": "John", "chapters": [{"chapter": 3, "verses": 5}, 7,
        {"chapter": 3, "verses": ["x", {"verse": 16, "text": "nested"}]}]}]})") << "nested";
}

void TestVerseLookup::shape_choice()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    const JsonFile f = parse_text(json);
    QVERIFY(f.loaded());
    const verse::VerseIndex index = verse::build_verse_index(f.root());
    QCOMPARE(verse::get_passage_text(f.root(), index, "John", "3", 16), text);
    // The scan reads the same shape as the index.
    QCOMPARE(verse::get_passage_text(f.root(), index, "Joh", "3", 16), text);
}

void TestVerseLookup::nested_scan_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("chapter");
    QTest::addColumn<int>("verse");
    QTest::addColumn<QString>("text");
    QTest::newRow("later matching book tried") << "John" << "3" << 17 << "1 John text";
    QTest::newRow("verse without text ends the scan") << "John" << "3" << 18 << NOT_FOUND;
    QTest::newRow("nameless book matches all") << "Genesis" << "9" << 9 << "nameless book";
    QTest::newRow("null text ends the scan") << "Mar" << "1" << 1 << NOT_FOUND;
    QTest::newRow("nothing matches") << "John" << "4" << 1 << NOT_FOUND;
    QTest::newRow("unconvertible chapter") << "John" << "x" << 16 << NOT_FOUND;
}

void TestVerseLookup::nested_scan()
{
    QFETCH(QString, book);
    QFETCH(QString, chapter);
    QFETCH(int, verse);
    QFETCH(QString, text);
    const Loaded t = load("nested_scan.json");
    QVERIFY(t.file.loaded());
    QCOMPARE(verse::get_passage_text(t.file.root(), t.index, book, chapter, verse), text);
}

void TestVerseLookup::names_that_normalise_to_nothing()
{
    const Loaded t = load("empty_names.json");
    QVERIFY(t.file.loaded());
    QCOMPARE(t.index.size(), size_t(0));
    const PassageResult r = verse::lookup_entry(t.file.root(), t.index, "Exodus 1:1-3");
    QCOMPARE(r.passage_text, QString("first book second book two Passage not found"));
    QVERIFY(r.valid);
}

void TestVerseLookup::index_contents()
{
    // 19 entries, one duplicate key.
    QCOMPARE(load("flat.json").index.size(), size_t(18));
    QCOMPARE(load("nested.json").index.size(), size_t(18));
    // Alpha, Beta, Gamma, Delta, Zeta, Iota, Kappa, Mu.
    QCOMPARE(load("types.json").index.size(), size_t(8));
    QCOMPARE(verse::build_verse_index(JsonFile().root()).size(), size_t(0));
}

void TestVerseLookup::chapter_text_conversion_data()
{
    QTest::addColumn<QString>("chapter");
    QTest::addColumn<QString>("text");
    QTest::newRow("digits") << "3" << "For God so loved.";
    QTest::newRow("surrounding space and plus") << " +3 " << "For God so loved.";
    QTest::newRow("leading zeros") << "003" << "For God so loved.";
    QTest::newRow("Devanagari digit") << u8("\u0969") << "For God so loved.";
    QTest::newRow("bold digit outside the BMP") << u8("\U0001D7D1") << "For God so loved.";
    QTest::newRow("Han numeral") << u8("\u4E09") << NOT_FOUND;
    QTest::newRow("superscript") << u8("\u00b3") << NOT_FOUND;
    QTest::newRow("sign only") << "-" << NOT_FOUND;
    QTest::newRow("empty") << "" << NOT_FOUND;
    QTest::newRow("inner space") << "3 0" << NOT_FOUND;
    QTest::newRow("overflow") << "4294967299" << NOT_FOUND;
}

void TestVerseLookup::chapter_text_conversion()
{
    QFETCH(QString, chapter);
    QFETCH(QString, text);
    const Loaded t = load("flat.json");
    QCOMPARE(verse::get_passage_text(t.file.root(), t.index, "John", chapter, 16), text);
}

void TestVerseLookup::long_ranges_are_bounded_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("verses");
    QTest::newRow("500 verses") << "Mark 1:1-500" << 500;
    QTest::newRow("501 verses cut") << "Mark 1:1-501" << 500;
    QTest::newRow("near the int limit") << "Mark 1:2147483000-2147483647" << 500;
    QTest::newRow("huge") << "Mark 1:1-999999999" << 500;
    QTest::newRow("each range on its own") << "Mark 1:1-999999999;2:1-999999999" << 1000;
    QTest::newRow("ten ranges in full") << "Mark " + QStringList(10, "1:1-500").join(';') << 5000;
    QTest::newRow("the passage as a whole") << "Mark " + QStringList(11, "1:1-500").join(';') << 5000;
    QTest::newRow("from the most negative") << "Mark 1:1--2147483648" << 0;
}

void TestVerseLookup::long_ranges_are_bounded()
{
    QFETCH(QString, entry);
    QFETCH(int, verses);
    const Loaded t = load("flat.json");
    const PassageResult r = verse::lookup_entry(t.file.root(), t.index, entry);
    QVERIFY(r.valid);
    QCOMPARE(int(r.passage_text.count(NOT_FOUND)), verses);
}

// A 2 MB entry of single verses: the passage holds its first 5000 verses,
// each what a lookup of that verse alone gives, through the index or the
// scan (where the first matching entry wins and stored numbers compare by value).
void TestVerseLookup::long_entries_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("book");
    QTest::addColumn<QList<int>>("verses");  // chapter, verse, chapter, verse...
    QTest::newRow("flat, scan's first entry wins") << "flat.json" << "Gen" << QList<int>{1, 1, 1, 2};
    QTest::newRow("flat, entries without text") << "flat.json" << "Jud" << QList<int>{1, 3, 1, 2};
    QTest::newRow("flat, index and scan mixed") << "flat.json" << "John" << QList<int>{3, 16, 2, 29, 99, 1, 3, 0};
    QTest::newRow("flat, stored numbers by value") << "types.json" << "!!"
                                                    << QList<int>{2, 1, 1, 0, 23, 1, 3, 1, 9, 9, 1, 1};
    QTest::newRow("nested, later books and ends") << "nested_scan.json" << "John"
                                                   << QList<int>{3, 17, 3, 18, 9, 9, 3, 16, 4, 1};
    QTest::newRow("nested, null text") << "nested_scan.json" << "Mar" << QList<int>{1, 1, 2, 2};
}

void TestVerseLookup::long_entries()
{
    QFETCH(QString, file);
    QFETCH(QString, book);
    QFETCH(QList<int>, verses);
    const Loaded t = load(file);
    QVERIFY(t.file.loaded());

    QString unit;
    for (qsizetype i = 0; i < verses.size(); i += 2)
        unit += QStringLiteral(",%1:%2").arg(verses[i]).arg(verses[i + 1]);
    QString entry = book + ' ' + unit.mid(1);
    while (entry.size() < 2 * 1024 * 1024) entry += unit;

    QStringList expected;
    for (int k = 0; k < 5000; ++k) {
        const qsizetype i = (2 * k) % verses.size();
        expected << verse::get_passage_text(t.file.root(), t.index, book, QString::number(verses[i]), verses[i + 1]);
    }
    const PassageResult r = verse::lookup_entry(t.file.root(), t.index, entry);
    QVERIFY(r.valid);
    QCOMPARE(r.reference_display, entry);
    QCOMPARE(r.passage_text, expected.join(' ').trimmed());
}

void TestVerseLookup::index_from_other_data()
{
    // An index that does not describe the data never serves a hit from it,
    // and the scan still reads the data given.
    const Loaded flat = load("flat.json");
    const Loaded nested = load("nested_scan.json");
    QCOMPARE(verse::get_passage_text(nested.file.root(), flat.index, "John", "3", 16), QString("John text"));
    QCOMPARE(verse::get_passage_text(flat.file.root(), verse::VerseIndex(), "Psalm", "23", 2),
             QString("He maketh me to lie down."));
}

void TestVerseLookup::explicit_book_and_reference()
{
    const Loaded t = load("flat.json");
    const auto& root = t.file.root();
    PassageResult r = verse::build_passage_text(root, t.index, "John", "3:16");
    QCOMPARE(r.passage_text, QString("For God so loved."));
    QCOMPARE(r.reference_display, QString("John 3:16"));
    // An empty book takes both parts from original_ref.
    r = verse::build_passage_text(root, t.index, "", "ignored", "Romans 12:2");
    QCOMPARE(r.passage_text, QString("Be not conformed."));
    QCOMPARE(r.reference_display, QString("Romans 12:2"));
    // Without original_ref the display is built and trimmed.
    r = verse::build_passage_text(root, t.index, "", "3:16");
    QVERIFY(!r.valid);
    QCOMPARE(r.reference_display, QString("3:16"));
    r = verse::build_passage_text(root, t.index, "John", "", " John ");
    QVERIFY(!r.valid);
    QCOMPARE(r.reference_display, QString("John"));
}

void TestVerseLookup::verse_list_entries()
{
    const JsonFile list = verse::load_json_file(data_dir(), "messages.json", JsonFile::Default::EmptyList);
    QCOMPARE(verse::verse_list_size(list.root()), size_t(5));
    QStringList texts;
    for (size_t i = 0; i < verse::verse_list_size(list.root()); ++i)
        texts << verse::verse_entry_text(verse::verse_list_entry(list.root(), i));
    QCOMPARE(texts, QStringList({"John 3:16", "", "", "", "Romans 12:2"}));
    QCOMPARE(verse::verse_entry_text(verse::verse_list_entry(list.root(), 99)), QString(""));

    const JsonFile object = parse_text(R"({"verse": "John 3:16"})");
    QCOMPARE(verse::verse_list_size(object.root()), size_t(0));
}

void TestVerseLookup::verse_box_text_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    QTest::newRow("valid") << "John 3:16" << "For God so loved.\n\n- John 3:16";
    QTest::newRow("invalid shows the entry") << " Psalm 23 " << "Passage not found\n\n- Psalm 23";
    QTest::newRow("empty entry") << "" << "Passage not found\n\n- Unknown reference";
    QTest::newRow("reversed range") << "John 3:18-16" << "\n\n- John 3:18-16";
}

void TestVerseLookup::verse_box_text()
{
    QFETCH(QString, entry);
    QFETCH(QString, text);
    const Loaded t = load("flat.json");
    QCOMPARE(verse::verse_box_text(verse::lookup_entry(t.file.root(), t.index, entry), entry), text);
}

void TestVerseLookup::catalogue()
{
    const QStringList names = verse::bible_versions_list();
    QCOMPARE(names.size(), 52);
    QCOMPARE(names.first(), QString("AKJV"));
    QCOMPARE(names.at(19), QString("Tok Pisin"));
    QCOMPARE(names.at(26), QString("French"));
    QCOMPARE(names.last(), QString("Vietnamese"));
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 52);
    QCOMPARE(verse::version_file_base("Indonesian"), QString("indo_tb"));
    QCOMPARE(verse::version_file_base("Indonesian2"), QString("indonesian"));
    QCOMPARE(verse::version_file_base("Hebrew Modern"), QString("hebmodern"));
    QCOMPARE(verse::version_file_base("Latvian"), QString("lvgluck8"));
    QCOMPARE(verse::version_file_base("My Version"), QString("my version"));
    QCOMPARE(verse::version_file_base("kjv"), QString("kjv"));
}

void TestVerseLookup::translation_loading()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(data_dir() + "/flat.json", dir.filePath("kjv_strongs.json")));
    verse::Translation t = verse::load_translation(dir.path(), "KJV_Strongs");
    QVERIFY(t.net_data.loaded());
    verse::Translation moved = std::move(t);
    QCOMPARE(verse::lookup_entry(moved.net_data.root(), moved.verse_index, "John 3:17").passage_text,
             QString("For God sent not."));

    const verse::Translation missing = verse::load_translation(dir.path(), "WEB");
    QVERIFY(!missing.net_data.loaded());
    QVERIFY(missing.net_data.root().IsObject());
    QCOMPARE(verse::lookup_entry(missing.net_data.root(), missing.verse_index, "John 3:16").passage_text, NOT_FOUND);
}

QTEST_APPLESS_MAIN(TestVerseLookup)
#include "test_verse_lookup.moc"
