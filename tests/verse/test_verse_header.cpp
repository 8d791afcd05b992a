// The verse library's public headers stand on their own: a user of the lookup
// sees none of the JSON reader behind it. This file includes nothing else of
// the library, so it fails to compile when one of them brings RapidJSON in.
#include "verse/json_numbers.h"
#include "verse/verse_api.h"

#if defined(RAPIDJSON_RAPIDJSON_H_)
#error "a public header of the verse library includes RapidJSON"
#endif

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Exercises the library through its public headers alone, from raw bytes to looked-up text and
// verse lists. The first tests take single members, empty and moved-from objects and a small list;
// the later ones compare the two ways of reading a verse list, by value and as written. The tests
// that need a file write it into a temporary directory of their own, so nothing carries over from
// row to row. A file must be closed before the library reads it, or buffered bytes could be
// absent.
class TestVerseHeader : public QObject {
    Q_OBJECT
private slots:
    void read_text_member_data();
    void read_text_member();
    void empty_objects();
    void verse_list_from_bytes();
    void verse_list_as_written();
    void window_and_editor_read_alike_data();
    void window_and_editor_read_alike();
};

// Rows with found false cover the ways to get no text: a value of another type, no such top-level
// member, a top level that is no object, broken JSON and no file at all.
void TestVerseHeader::read_text_member_data()
{
    QTest::addColumn<QByteArray>("bytes");  // no file when null
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("text");
    QTest::newRow("text member") << QByteArray(R"({"a": 1, "v": "KJV"})") << "v" << true << "KJV";
    QTest::newRow("the last of a name given twice")
        << QByteArray(R"({"v": "KJV", "v": "WEB"})") << "v" << true << "WEB";
    QTest::newRow("after a byte-order mark")
        << QByteArray("\xEF\xBB\xBF{\"v\": \"WEB\"}") << "v" << true << "WEB";
    QTest::newRow("non-ASCII name and text")
        << QByteArray(u8"{\"\u00e9\": \"\u0416\"}") << u8"\u00e9" << true << u8"\u0416";
    // The length 3 is given because the NUL would otherwise end the expected text after "K". In
    // the raw literal the escape stays six plain characters for the JSON reader to decode.
    QTest::newRow("text with a NUL")
        << QByteArray(R"({"v": "K\u0000J"})") << "v" << true << QString::fromUtf8("K\0J", 3);
    QTest::newRow("not text") << QByteArray(R"({"v": 6})") << "v" << false << "";
    QTest::newRow("absent") << QByteArray(R"({"w": "KJV"})") << "v" << false << "";
    // Only members of the top-level object count; an inner object with the same name is not
    // searched.
    QTest::newRow("nested member not taken")
        << QByteArray(R"({"o": {"v": "KJV"}})") << "v" << false << "";
    QTest::newRow("top level a list") << QByteArray(R"(["v", "KJV"])") << "v" << false << "";
    // The member is complete before the fault, yet nothing is returned: a file that does not parse
    // as a whole gives no values.
    QTest::newRow("broken") << QByteArray(R"({"v": "KJV")") << "v" << false << "";
    QTest::newRow("no file") << QByteArray() << "v" << false << "";
}

void TestVerseHeader::read_text_member()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(bool, found);
    QFETCH(QString, text);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A null array means no file, while an empty one would mean a file of zero bytes, hence
    // isNull() and not isEmpty().
    if (!bytes.isNull()) {
        // Lives in this block only, so its destructor flushes and closes the file before
        // read_text_member opens it.
        QFile f(dir.filePath("settings.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    const std::optional<QString> got = verse::read_text_member(dir.path(), "settings.json", name);
    QCOMPARE(got.has_value(), found);
    // An empty optional must not be dereferenced, so the text is compared only where one is
    // expected.
    if (found)
        QCOMPARE(*got, text);
}

// Default and moved-from objects are empty, never invalid.
void TestVerseHeader::empty_objects()
{
    const verse::Translation none;
    QVERIFY(!none.loaded());
    QCOMPARE(none.indexed_verses(), size_t(0));
    QVERIFY(!verse::get_passage_text(none, "John", "3", 16));
    QCOMPARE(verse::find_passage(none, "John", {{"3", 16, 16}}), verse::PassageFound::NoneFound);
    const verse::PassageResult r = verse::lookup_entry(none, "John 3:16");
    // Valid speaks of the form of the entry, not of the result: "John 3:16" is well formed, so it
    // stays valid though there is no verse to find, and the text is the substitute.
    QVERIFY(r.valid);
    QCOMPARE(r.passage_text, QString("Passage not found"));

    const QByteArray json =
        R"({"verses": [{"book_name": "John", "chapter": 3, "verse": 16, "text": "t"}]})";
    verse::Translation t = verse::Translation::parse(json.constData(), size_t(json.size()));
    QCOMPARE(t.indexed_verses(), size_t(1));
    // t is read again below on purpose. The language alone promises little about a moved-from
    // object; the library's own rule is that it counts zero verses and finds nothing.
    verse::Translation other = std::move(t);
    QCOMPARE(verse::get_passage_text(other, "John", "3", 16), QString("t"));
    QCOMPARE(t.indexed_verses(), size_t(0));
    QVERIFY(!verse::get_passage_text(t, "John", "3", 16));

    verse::VerseList list;
    QVERIFY(!list.loaded());
    QCOMPARE(list.size(), size_t(0));
    // An index past the end gives an empty text, so callers may ask for entry 0 of an empty list.
    QCOMPARE(list.entry_text(0), QString(""));
}

void TestVerseHeader::verse_list_from_bytes()
{
    // Three entries: a text with blanks around it, a null in place of the text, and a bare number.
    const QByteArray json = "\xEF\xBB\xBF[{\"verse\": \" John 3:16 \"}, {\"verse\": null}, 3]";
    verse::VerseList list = verse::VerseList::parse(json.constData(), size_t(json.size()));
    QVERIFY(list.loaded());
    // Entries without a usable text still count and keep their place, so an index means the same
    // here as in the file.
    QCOMPARE(list.size(), size_t(3));
    // The blanks stay; the list does not trim what it hands out.
    QCOMPARE(list.entry_text(0), QString(" John 3:16 "));
    QCOMPARE(list.entry_text(1), QString(""));
    QCOMPARE(list.entry_text(2), QString(""));
    verse::VerseList moved = std::move(list);
    QCOMPARE(moved.size(), size_t(3));
    QCOMPARE(list.size(), size_t(0));

    // The closing bracket is lacking. The one complete entry is not salvaged: the list is not
    // loaded and has size 0.
    const QByteArray broken = "[{\"verse\": \"John 3:16\"}";
    const verse::VerseList none =
        verse::VerseList::parse(broken.constData(), size_t(broken.size()));
    QVERIFY(!none.loaded());
    QCOMPARE(none.size(), size_t(0));
}

// What the verse editor writes back: numbers as they stand, every member in
// order, a name given twice included; the window reads the same bytes.
void TestVerseHeader::verse_list_as_written()
{
    using Kind = verse::WrittenJson::Kind;
    const QByteArray json = "\xEF\xBB\xBF[{\"verse\": \"A\", \"n\": [1.50, -0, NaN], \"verse\": "
                            "\"B\\u00e9\"}, 1e400, \"t\", null, true, {}]";
    verse::VerseList list = verse::VerseList::parse(json.constData(), size_t(json.size()),
                                                    verse::VerseList::Keep::AsWritten);
    QCOMPARE(list.error(), QString());
    // By value the name given twice yields its last text, though both members are still there in
    // the written form below.
    QCOMPARE(list.entry_text(0), QString::fromUtf8("B\u00e9"));
    // Takes the entries out of the list, so it comes after the checks that read the list itself.
    const std::vector<verse::WrittenJson> entries = list.take_written_entries();
    QCOMPARE(entries.size(), size_t(6));
    const verse::WrittenJson& first = entries[0];
    QCOMPARE(first.kind, Kind::Object);
    // names and items run in parallel: names[i] belongs to items[i], with "verse" at 0 and 2. The
    // outer parentheses keep the macro from splitting its arguments at the commas.
    QCOMPARE(first.names, (std::vector<QByteArray>{"verse", "n", "verse"}));
    QCOMPARE(first.items[0].text, QByteArray("A"));
    // Texts are held decoded, as UTF-8: the escape for U+00E9 has become the two bytes C3 A9. Only
    // numbers keep their spelling.
    QCOMPARE(first.items[2].text, QByteArray("B\xC3\xA9"));
    QCOMPARE(first.items[1].kind, Kind::Array);
    QCOMPARE(first.items[1].items.size(), size_t(3));
    // NaN is a Number like the other two, told apart only by its text.
    for (size_t i = 0; i < 3; ++i)
        QCOMPARE(first.items[1].items[i].kind, Kind::Number);
    // Read as a double and printed again, this would lose its trailing zero.
    QCOMPARE(first.items[1].items[0].text, QByteArray("1.50"));
    QCOMPARE(first.items[1].items[1].text, QByteArray("-0"));
    QCOMPARE(first.items[1].items[2].text, QByteArray("NaN"));
    // Beyond a double, read through a respelling, and still as written.
    QCOMPARE(entries[1].kind, Kind::Number);
    QCOMPARE(entries[1].text, QByteArray("1e400"));
    QCOMPARE(entries[2].kind, Kind::String);
    QCOMPARE(entries[3].kind, Kind::Null);
    QCOMPARE(entries[4].kind, Kind::True);
    QCOMPARE(entries[5].kind, Kind::Object);
    QVERIFY(entries[5].items.empty());

    // Values only keep nothing as written.
    verse::VerseList values = verse::VerseList::parse(json.constData(), size_t(json.size()));
    QCOMPARE(values.size(), size_t(6));
    // The same six entries are counted, but without Keep::AsWritten there is no written form to
    // take.
    QVERIFY(values.take_written_entries().empty());
}

// The window reads messages.json with load_verse_list, the verse editor
// through Keep::AsWritten: each must take what the other takes. A verse
// list here is what the window reads as an array.
void TestVerseHeader::window_and_editor_read_alike_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("list");
    QTest::addColumn<QString>("error");  // what the editor says; empty for a list

    // Derives the list column from the message: an empty one means the bytes are a list, so a row
    // cannot contradict itself.
    const auto row = [](const char* name, const QByteArray& bytes, const char* error) {
        QTest::newRow(name) << bytes << (*error == 0) << QString::fromUtf8(error);
    };
    row("a list", R"([{"verse": "John 3:16"}, {"x": 1e400}])", "");
    row("after a byte-order mark", "\xEF\xBB\xBF[]", "");
    row("NaN and Infinity", "[NaN, -Infinity, Infinity]", "");
    row("empty file", "", "The document is empty (line 1, column 1)");
    row("white space only", " \n\t", "The document is empty (line 2, column 2)");
    // The brackets, the 20 characters inside the braces and the comma fill columns 1 to 24; the
    // fault is the "]" at column 25, where a value was due.
    row("trailing comma", R"([{"verse": "John 3:16"},])", "Invalid value (line 1, column 25)");
    // The text is 23 bytes long, so column 24 is the place just past its end.
    row("truncated", R"([{"verse": "John 3:16"})",
        "Missing a comma or ']' after an array element (line 1, column 24)");
    row("top level object", R"({"verse": "John 3:16"})", "the file does not hold a list of verses");
    row("top level text", R"("John 3:16")", "the file does not hold a list of verses");
    row("invalid UTF-8 in a text", "[\"Jo\xFF\xFEn\"]",
        "Invalid encoding in string (line 1, column 5)");
    row("invalid UTF-8 outside texts", "[\xC3\xA9]", "Invalid value (line 1, column 2)");
    row("overlong encoding", "[\"\xC0\xAF\"]", "Invalid encoding in string (line 1, column 3)");
    row("encoded surrogate", "[\"\xED\xA0\x80\"]", "Invalid encoding in string (line 1, column 3)");
    row("beyond U+10FFFF", "[\"\xF4\x90\x80\x80\"]",
        "Invalid encoding in string (line 1, column 3)");
    row("control byte in a text", "[\"\x01\"]",
        "Invalid escape character in string (line 1, column 3)");
    row("byte 0x1A in a text", "[\"\x1A\"]",
        "Invalid escape character in string (line 1, column 3)");
    row("byte 0x1F in a text", "[\"\x1F\"]",
        "Invalid escape character in string (line 1, column 3)");
    row("lone surrogate escape", R"(["\ud800"])",
        "The surrogate pair in string is invalid (line 1, column 3)");
    // The length 5 is needed to carry the NUL and what follows it; the NUL itself, at column 3, is
    // what the message points at.
    row("text after a NUL", QByteArray("[]\0[]", 5),
        "The document root must not be followed by other values (line 1, column 3)");
    row("two values", "[] []",
        "The document root must not be followed by other values (line 1, column 4)");
    row("huge number then a fault", "[1e400, -1e999,\n  {\"verse\": x}]",
        "Invalid value (line 2, column 13)");
    // The zero is a whole number by itself, so the 1 at column 3 stands where a comma or bracket
    // was due.
    row("leading zero", "[01]", "Missing a comma or ']' after an array element (line 1, column 3)");
    // Runs across the limit from both sides: 512 levels are the last that fit.
    for (int depth = 508; depth <= 513; ++depth) {
        const bool fits = depth <= 512;
        const QByteArray arrays = QByteArray(depth, '[') + QByteArray(depth, ']');
        // The outer list is one level and the innermost empty object another, so depth - 2 objects
        // between them make up the depth.
        QByteArray objects = "[";
        for (int i = 0; i < depth - 2; ++i)
            objects += "{\"a\":";
        objects += "{}" + QByteArray(depth - 2, '}') + "]";
        const QString deep = QStringLiteral("Nested too deeply (line 1, column %1)");
        // For 513 lists the 513th bracket is one too many, and the column reported is the one
        // after it, 514.
        QTest::newRow(qPrintable(QStringLiteral("%1 levels of lists").arg(depth)))
            << arrays << fits << (fits ? QString() : deep.arg(514));
        // At depth 513 the list bracket and 511 openings of 5 bytes take 2556 columns. The brace
        // too many is at 2557 and the column after it is 2558, which is 5 * 511 + 3.
        QTest::newRow(qPrintable(QStringLiteral("%1 levels of objects").arg(depth)))
            << objects << fits << (fits ? QString() : deep.arg(5 * 511 + 3));
    }
}

void TestVerseHeader::window_and_editor_read_alike()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, list);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile f(dir.filePath("messages.json"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
    // Flushes the bytes to disk; the file object lives on to the end of the test, so its
    // destructor would be too late.
    f.close();

    const verse::VerseList window = verse::load_verse_list(dir.path());
    verse::VerseList editor = verse::VerseList::parse(bytes.constData(), size_t(bytes.size()),
                                                      verse::VerseList::Keep::AsWritten);
    QCOMPARE(editor.error(), error);
    // Asks the bytes whether the top level is an array, since loaded() is not taken as proof of
    // one. trimmed() removes white space but not a byte-order mark, hence the second test. A
    // truncated list passes here and must fail on loaded().
    const bool array = bytes.trimmed().startsWith('[') || bytes.startsWith("\xEF\xBB\xBF[");
    QCOMPARE(window.loaded() && array, list);
    // The two readers must agree on failure as well as success, whatever the row expects.
    QCOMPARE(editor.loaded(), window.loaded());
    QCOMPARE(editor.size(), window.size());
    // For a list, each entry has its written form; for anything else there is none to take.
    QCOMPARE(editor.take_written_entries().size(), list ? window.size() : size_t(0));
}

QTEST_APPLESS_MAIN(TestVerseHeader)
#include "test_verse_header.moc"
