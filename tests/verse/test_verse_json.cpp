// Reading data files: encodings, broken input, non-standard numbers,
// duplicate names, depth, defaults and the lifetime of parsed values.
#include "tests/common/no_hang.h"
#include "tests/verse/test_support.h"
#include "verse/verse_internal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

using verse::JsonFile;
// Lets the enum travel through the QVariant of a test data column, which addColumn and QFETCH
// below need.
Q_DECLARE_METATYPE(JsonFile::Default)

namespace {

// Compact JSON of a value, NaN and infinities written out, member order kept.
QString dump(const rapidjson::Value& v)
{
    rapidjson::StringBuffer buf;
    // Without the NaN and infinity flag the writer refuses such values and the dump would stop
    // there; with it they come out as NaN, Infinity and -Infinity.
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                      rapidjson::CrtAllocator, rapidjson::kWriteNanAndInfFlag>
        w(buf);
    v.Accept(w);
    return QString::fromUtf8(buf.GetString(), qsizetype(buf.GetSize()));
}

// Bytes that do not parse leave the chosen default as the root, so with no second argument a
// failed parse dumps as "{}".
JsonFile parse_text(const QByteArray& bytes, JsonFile::Default def = JsonFile::Default::EmptyObject)
{
    return JsonFile::parse(bytes.constData(), size_t(bytes.size()), def);
}

}  // namespace

// Checks the JSON reader below the public interface, from memory and from files, mostly by
// comparing a dump of the parsed values. A dump keeps member order and number kind, so it shows
// more than a lookup would. Where a file is needed, the test writes it and closes it before
// loading. The last test ties the reader to translations: read straight from bytes, from a file,
// or built from parsed values, they must answer alike.
class TestVerseJson : public QObject {
    Q_OBJECT
private slots:
    void load_files_data();
    void load_files();
    void parse_bytes_data();
    void parse_bytes();
    void large_files_data();
    void large_files();
    void nesting_depth_data();
    void nesting_depth();
    void values_survive_moves();
    void overflowing_numbers_data();
    void overflowing_numbers();
    void overflowing_numbers_in_a_translation();
    void special_files_are_unreadable_data();
    void special_files_are_unreadable();
    void translation_read_in_place_data();
    void translation_read_in_place();
};

// A failed load and a file that really holds "{}" dump the same, so each row states loaded as
// well.
void TestVerseJson::load_files_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<JsonFile::Default>("def");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("json");

    const auto obj = JsonFile::Default::EmptyObject;
    const auto list = JsonFile::Default::EmptyList;
    QTest::newRow("byte-order mark")
        << "bom.json" << obj << true
        << R"({"verses":[{"book_name":"John","chapter":3,"verse":16,"text":"after a BOM"}]})";
    // The same broken file twice: the default comes from the caller, not from what the file seems
    // to hold.
    QTest::newRow("broken gives object default") << "broken.json" << obj << false << "{}";
    QTest::newRow("broken gives list default") << "broken.json" << list << false << "[]";
    QTest::newRow("invalid UTF-8") << "invalid_utf8.json" << obj << false << "{}";
    QTest::newRow("missing file") << "no_such_file.json" << list << false << "[]";
    QTest::newRow("a directory") << "." << obj << false << "{}";
    QTest::newRow("NaN and infinities")
        << "nan.json" << obj << true << "[NaN,Infinity,-Infinity,0.0,1.5]";
    // A repeated name keeps the position of its first appearance and the value of its last, so "b"
    // stays ahead of "a".
    QTest::newRow("duplicate names: first place, last value")
        << "duplicates.json" << obj << true << R"({"b":[{"k":"last"}],"a":{"x":2},"c":true})";
    // The reader neither drops nor converts entries that are no verse; that is left to the code
    // using the list.
    QTest::newRow("verse list of mixed entries")
        << "messages.json" << list << true
        << R"([{"verse":"John 3:16"},{"verse":7},{"text":"no verse"},"not an object",{"verse":"Romans 12:2"}])";
}

void TestVerseJson::load_files()
{
    QFETCH(QString, file);
    QFETCH(JsonFile::Default, def);
    QFETCH(bool, loaded);
    QFETCH(QString, json);
    const JsonFile f = verse::load_json_file(data_dir(), file, def);
    QCOMPARE(f.loaded(), loaded);
    QCOMPARE(dump(f.root()), json);
}

void TestVerseJson::parse_bytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("json");

    // Any JSON value may be the top level, not just an object or a list.
    QTest::newRow("scalar top level") << QByteArray("  42 ") << true << "42";
    QTest::newRow("BOM then value") << QByteArray("\xEF\xBB\xBF[1]") << true << "[1]";
    // The second mark is content, and no JSON value starts with it.
    QTest::newRow("only one BOM is skipped")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[1]") << false << "{}";
    QTest::newRow("half a BOM") << QByteArray("\xEF\xBB[1]") << false << "{}";
    QTest::newRow("empty input") << QByteArray("") << false << "{}";
    // The length 7 carries the bytes past the NUL. Without it the array would end at "[1]" and the
    // row would load.
    QTest::newRow("embedded NUL after the value") << QByteArray("[1]\0[2]", 7) << false << "{}";
    QTest::newRow("two values") << QByteArray("[1] [2]") << false << "{}";
    QTest::newRow("overlong encoding") << QByteArray("[\"\xC0\xAF\"]") << false << "{}";
    QTest::newRow("encoded surrogate") << QByteArray("[\"\xED\xA0\x80\"]") << false << "{}";
    // The two escapes are one surrogate pair for U+1D7CE, which must come out as a single
    // four-byte sequence.
    QTest::newRow("escaped pair outside the BMP")
        << QByteArray(R"(["\ud835\udfce"])") << true << QString::fromUtf8("[\"\xF0\x9D\x9F\x8E\"]");
    // The exponent makes them reals, and the sign of a negative zero is kept.
    QTest::newRow("zero with a large exponent")
        << QByteArray("[0e40, -0e40, 0.0e7]") << true << "[0.0,-0.0,0.0]";
    // The last two are the ends of the signed and unsigned 64-bit ranges and must stay exact
    // integers.
    QTest::newRow("integers keep their kind")
        << QByteArray("[1, -1, 4294967296, -9223372036854775808, 18446744073709551615]") << true
        << "[1,-1,4294967296,-9223372036854775808,18446744073709551615]";
    // One more than the largest unsigned 64-bit integer. It turns into a double, and the dump
    // prints digits that read back as that double, not the exact integer.
    QTest::newRow("beyond 64 bits becomes a real")
        << QByteArray("[18446744073709551616]") << true << "[18446744073709553000.0]";
    // Just under the smallest normal double, 2.2250738585072014e-308, where an inexact conversion
    // easily lands on a neighbour.
    QTest::newRow("full precision")
        << QByteArray("[2.2250738585072011e-308]") << true << "[2.225073858507201e-308]";
    QTest::newRow("nan is not NaN") << QByteArray("[nan]") << false << "{}";
    // 21 plain letters come first, so the check must hold well into a text and not only at its
    // start.
    QTest::newRow("control byte late in a long text")
        << QByteArray("[\"abcdefghijklmnopqrstu\x1f\"]") << false << "{}";
    // The blank after the escape is needed: a hex escape takes every hex digit that follows and
    // would swallow the 2.
    QTest::newRow("control byte outside a text") << QByteArray("[1,\x1a 2]") << false << "{}";
    // 18 members with 14 distinct names. "a" is given 1, 3, 6 and 18 and ends as 18 in first
    // place; "b" ends as 5 in second.
    QTest::newRow("many duplicates")
        << QByteArray(R"({"a":1,"b":2,"a":3,"c":4,"b":5,"a":6,"d":7,"e":8,"f":9,"g":10,)"
                      R"("h":11,"i":12,"j":13,"k":14,"l":15,"m":16,"n":17,"a":18})")
        << true
        << R"({"a":18,"b":5,"c":4,"d":7,"e":8,"f":9,"g":10,"h":11,"i":12,"j":13,"k":14,"l":15,"m":16,"n":17})";
}

void TestVerseJson::parse_bytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, loaded);
    QFETCH(QString, json);
    const JsonFile f = parse_text(bytes);
    QCOMPARE(f.loaded(), loaded);
    QCOMPARE(dump(f.root()), json);
}

// Files far larger than the reader's window, in the shapes that move it, that
// starve it, and with faults only past the first window.
void TestVerseJson::large_files_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("loaded");

    QByteArray verses = "\xEF\xBB\xBF{\"verses\": [\n";
    // 200 chapters of 100 verses, numbered from 0 to 99. Each text mixes escaped quotes, an
    // escaped é and the same letter as raw bytes, so that sequences of several bytes occur all
    // along the file.
    for (int i = 0; i < 20000; ++i)
        verses += QByteArray(R"(  {"book_name": "John", "chapter": )") +
                  QByteArray::number(i / 100 + 1) + R"(, "verse": )" + QByteArray::number(i % 100) +
                  R"(, "text": "Text of verse )" + QByteArray::number(i) +
                  R"( with \"escapes\" and caf\u00e9 and caf)"
                  "\xC3\xA9"
                  R"("},)"
                  "\n";
    // Removes the last comma and newline; a trailing comma would make the whole text invalid.
    verses.chop(2);
    verses += "\n]}\n";
    QTest::newRow("many small objects") << verses << true;

    QByteArray numbers = "[";
    for (int i = 0; i < 200000; ++i)
        numbers += QByteArray::number(i) + ",";
    numbers.chop(1);
    numbers += "]";
    QTest::newRow("one long run of numbers") << numbers << true;
    // A single token of 700000 bytes, with no place inside it where a value ends.
    QTest::newRow("one long text") << "{\"text\": \"" + QByteArray(700000, 'x') + "\"}" << true;

    QByteArray broken = verses;
    // 100 bytes from the end is inside the last entry, in its member name "chapter", so nearly
    // everything before it is sound.
    broken[broken.size() - 100] = '\xFF';
    QTest::newRow("invalid UTF-8 past the first window") << broken << false;
    broken = verses;
    broken[broken.size() - 100] = '\x1E';
    QTest::newRow("control byte past the first window") << broken << false;
    QTest::newRow("garbage after the value") << verses + "x" << false;
    QTest::newRow("NUL after the value") << verses + QByteArray(1, '\0') << false;
    // Without its last 10 bytes the input ends in the middle of the last text.
    QTest::newRow("cut short") << verses.left(verses.size() - 10) << false;
}

void TestVerseJson::large_files()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, loaded);
    QTemporaryDir dir;
    QFile out(dir.filePath("large.json"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    // No row gives the expected JSON, as it would be huge; the file and the memory reader are held
    // against each other instead. Both get the same default, so after a failure both must dump
    // "[]".
    const JsonFile file =
        verse::load_json_file(dir.path(), "large.json", JsonFile::Default::EmptyList);
    const JsonFile memory = parse_text(bytes, JsonFile::Default::EmptyList);
    QCOMPARE(file.loaded(), loaded);
    QCOMPARE(memory.loaded(), loaded);
    QCOMPARE(dump(file.root()), dump(memory.root()));
}

void TestVerseJson::nesting_depth_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("512 levels") << 512 << true;
    QTest::newRow("513 levels") << 513 << false;
    // The bound must stop the reader long before the input ends; a parser that went one call
    // deeper per level could run out of stack.
    QTest::newRow("a million levels") << 1000000 << false;
}

void TestVerseJson::nesting_depth()
{
    QFETCH(int, depth);
    QFETCH(bool, loaded);
    // One bracket per level: depth of them opened, then as many closed.
    QByteArray arrays = QByteArray(depth, '[') + QByteArray(depth, ']');
    QCOMPARE(parse_text(arrays).loaded(), loaded);

    // Objects count the same, and the file reader applies the same bound.
    QByteArray objects;
    // depth - 1 objects around the innermost "{}" give exactly depth levels.
    for (int i = 0; i < depth - 1; ++i)
        objects += "{\"a\":";
    objects += "{}" + QByteArray(depth - 1, '}');
    QTemporaryDir dir;
    QFile out(dir.filePath("deep.json"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(objects);
    out.close();
    QCOMPARE(verse::load_json_file(dir.path(), "deep.json").loaded(), loaded);
}

void TestVerseJson::values_survive_moves()
{
    JsonFile f = verse::load_json_file(data_dir(), "flat.json");
    QVERIFY(f.loaded());
    // The address of the root, taken before the first move. The checks below compare addresses,
    // not contents: a copy of the values would look equal but leave pointers into them dangling.
    const rapidjson::Value* root = &f.root();

    JsonFile moved = std::move(f);
    QCOMPARE(&moved.root(), root);
    JsonFile assigned;
    assigned = std::move(moved);
    QCOMPARE(&assigned.root(), root);
    // The index a translation builds points into the values: they stay put.
    const verse::Translation t = verse::detail::Access::make(std::move(assigned));
    QCOMPARE(&verse::detail::Access::of(t).net_data.root(), root);
    QCOMPARE(verse::get_passage_text(t, "John", "3", 16), QString("For God so loved."));
}

// Valid number literals that the parser refuses as too big: beyond a double's
// range they read as infinities, as Infinity does; the rest keep their value.
void TestVerseJson::overflowing_numbers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("json");
    QTest::newRow("1e309") << QByteArray(R"({"a": 1e309})") << true << "{\"a\":Infinity}";
    QTest::newRow("-1e309") << QByteArray("[-1e309]") << true << "[-Infinity]";
    // The last exponent has 20 digits and does not fit a 64-bit signed integer itself, so it
    // cannot be judged by reading it into one.
    QTest::newRow("1e400 and other spellings")
        << QByteArray("[1e400, -1E+400, 12.5e999, 1e99999999999999999999]") << true
        << "[Infinity,-Infinity,Infinity,Infinity]";
    // A one and 399 zeros is 1e399: too big without any exponent in its spelling.
    QTest::newRow("400 integer digits")
        << "[" + QByteArray(1, '1') + QByteArray(399, '0') + "]" << true << "[Infinity]";
    // A large exponent alone does not mean infinity. Zero times any power of ten is zero, and its
    // sign is kept.
    QTest::newRow("zero with a huge exponent")
        << QByteArray("[1e400, 0e400, -0.000e999]") << true << "[Infinity,0.0,-0.0]";
    // 0.001e309 is 1e306, well within range, though its exponent taken alone is beyond it.
    QTest::newRow("finite after all")
        << QByteArray("[1e400, 0.001e309]") << true << "[Infinity,1e306]";
    // Respelled beside a refused literal: 309 digits either side of the
    // largest double's rounding boundary.
    QTest::newRow("309 digits, rounding to the largest double")
        << "[1e400, 17976931348623158" + QByteArray(292, '0') + "]" << true
        << "[Infinity,1.7976931348623157e308]";
    QTest::newRow("309 digits, rounding beyond it")
        << "[1e400, 17976931348623159" + QByteArray(292, '0') + "]" << true
        << "[Infinity,Infinity]";
    QTest::newRow("the largest double in full")
        << QByteArray(
               "[1e400, "
               "17976931348623157081452742373170435679807056752584499659891747680315726078002853876"
               "05895586327668781715404589535143824642343213268894641827684675467035375169860499105"
               "76551282076245490090389328944075868508455133942304583236903222948165808559332123348"
               "274797826204144723168738177180919299881250404026184124858368]")
        << true << "[Infinity,1.7976931348623157e308]";
    // Only numbers may be touched. The third text holds an escaped quote before its 1e400, so a
    // scan that took that quote for the end of the text would go wrong.
    QTest::newRow("texts are left alone") << QByteArray(R"(["1e400", 1e400, "\"1e400"])") << true
                                          << R"(["1e400",Infinity,"\"1e400"])";
    QTest::newRow("beside a byte-order mark")
        << QByteArray("\xEF\xBB\xBF[1e400]") << true << "[Infinity]";
    QByteArray many = "[", read = "[";
    // Builds the input and the expected dump side by side, with a comma before each item except
    // the first.
    for (int i = 0; i < 100000; ++i) {
        many += i ? ",1e400" : "1e400";
        read += i ? ",Infinity" : "Infinity";
    }
    QTest::newRow("a hundred thousand of them")
        << many + "]" << true << QString::fromLatin1(read + "]");
    // Accepting the huge number must not excuse other faults: the trailing comma still fails the
    // whole input, and the list default remains.
    QTest::newRow("broken elsewhere") << QByteArray("[1e400, ]") << false << "[]";
    QTest::newRow("invalid UTF-8 elsewhere") << QByteArray("[1e400, \"\xFF\"]") << false << "[]";
}

void TestVerseJson::overflowing_numbers()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, loaded);
    QFETCH(QString, json);
    const JsonFile memory = parse_text(bytes, JsonFile::Default::EmptyList);
    QCOMPARE(memory.loaded(), loaded);
    QCOMPARE(dump(memory.root()), json);

    // From a file, small and with the literal past the reader's first window.
    QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QByteArray large = "[";
    // 400000 bytes of small lists go ahead of the row's own value.
    for (int i = 0; i < 100000; ++i)
        large += "[0],";
    large += body + "]";
    QTemporaryDir dir;
    for (const auto& [name, content] :
         {std::pair{"small.json", bytes}, std::pair{"large.json", large}}) {
        QFile out(dir.filePath(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        out.close();
    }
    const JsonFile small =
        verse::load_json_file(dir.path(), "small.json", JsonFile::Default::EmptyList);
    QCOMPARE(small.loaded(), loaded);
    QCOMPARE(dump(small.root()), json);
    const JsonFile big =
        verse::load_json_file(dir.path(), "large.json", JsonFile::Default::EmptyList);
    QCOMPARE(big.loaded(), loaded);
    // The beginning is the filler alone, so the end is enough to compare. After a failure the root
    // is the default and there is no such end.
    if (loaded)
        QVERIFY(dump(big.root()).endsWith(",[0]," + json + "]"));
}

// A translation holding such a number loads, and the conversions take the
// infinity for what it is: no chapter number.
void TestVerseJson::overflowing_numbers_in_a_translation()
{
    const verse::Translation t = parse_translation(R"({"verses": [
        {"book_name": "John", "chapter": 1e400, "verse": 1, "text": "infinite chapter"},
        {"book_name": "John", "chapter": 3, "verse": -1e400, "text": "infinite verse"},
        {"book_name": "John", "chapter": 3, "verse": 16, "text": "For God so loved."}]})");
    QVERIFY(t.loaded());
    // Of the three verses only the last has both a finite chapter and a finite verse number; the
    // other two are left out without failing the load.
    QCOMPARE(t.indexed_verses(), size_t(1));
    QCOMPARE(verse::get_passage_text(t, "John", "3", 16), QString("For God so loved."));
    // The scan compares by value, and an infinity equals no verse number.
    QCOMPARE(verse::get_passage_text(t, "Joh", "3", 16), QString("For God so loved."));
    // 2147483647 is the largest 32-bit integer, the value an infinity would take if it were
    // clamped to an int. It must not be found as a chapter.
    QVERIFY(!verse::get_passage_text(t, "Joh", "2147483647", 1));
}

void TestVerseJson::special_files_are_unreadable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<JsonFile::Default>("def");
    QTest::newRow("translation, a FIFO") << "fifo" << JsonFile::Default::EmptyObject;
    QTest::newRow("verse list, a FIFO") << "fifo" << JsonFile::Default::EmptyList;
    QTest::newRow("translation, a link to /dev/zero") << "zero" << JsonFile::Default::EmptyObject;
    QTest::newRow("verse list, a link to /dev/zero") << "zero" << JsonFile::Default::EmptyList;
}

// A FIFO would hold the reader for good, /dev/zero feed it until memory
// runs out: both count as unreadable at once.
void TestVerseJson::special_files_are_unreadable()
{
    QFETCH(QString, kind);
    QFETCH(JsonFile::Default, def);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // mkfifo and symlink take the path as bytes in the encoding of the file system, not as a
    // QString.
    const QByteArray native = QFile::encodeName(dir.filePath("data.json"));
    if (kind == "fifo")
        QCOMPARE(mkfifo(native.constData(), 0600), 0);
    else
        QCOMPARE(symlink("/dev/zero", native.constData()), 0);
    // The read is done under a limit of time and memory, so a reader that blocks or keeps growing
    // gives a failed test and not a stuck one.
    const no_hang::Outcome outcome = no_hang::run([&] {
        const JsonFile file = verse::load_json_file(dir.path(), "data.json", def);
        // Not loaded is not enough: the root must also be the empty value of the kind the caller
        // asked for.
        const bool empty_default = def == JsonFile::Default::EmptyList
                                       ? file.root().IsArray() && file.root().Empty()
                                       : file.root().IsObject() && file.root().ObjectEmpty();
        return QByteArray(!file.loaded() && empty_default ? "unreadable" : "read");
    });
    // Checked ahead of the report, which tells something only if the read came to its end.
    QVERIFY2(outcome.finished, "the read did not finish within 10 s and 2 GB");
    QCOMPARE(outcome.report, QByteArray("unreadable"));
}

// The slots defined further down are declared in the class, so main can stand before them.
QTEST_APPLESS_MAIN(TestVerseJson)
// A translation is read in place, straight into its records, from bytes and
// from a file; made from parsed values it takes the same rules. The three
// roads agree, and members named twice take their last value.
void TestVerseJson::translation_read_in_place_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("john_3_16");  // what "John 3:16" gives; empty: not checked

    const QDir data(data_dir());
    // The broken fixtures are wanted too, since the three roads must also agree on what does not
    // load. The null text marks rows without a fixed answer.
    for (const QString& name : data.entryList({"*.json"}, QDir::Files)) {
        QFile f(data.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTest::newRow(qPrintable(name)) << f.readAll() << QString();
    }
    const QDir corpus(QStringLiteral(VERSE_TEST_DATA "/../corpus/json"));
    for (const QString& name : corpus.entryList(QDir::Files)) {
        QFile f(corpus.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTest::newRow(qPrintable("corpus " + name)) << f.readAll() << QString();
    }

    // This verse and the one in book answer the same reference with different texts, so the result
    // tells which of the two structures was used.
    const QByteArray verse = R"({"book_name": "John", "chapter": 3, "verse": 16, "text": "flat"})";
    const QByteArray book =
        R"({"name": "John", "chapters": [{"chapter": 3, "verses": [{"verse": 16, "text": "nested"}]}]})";
    QTest::newRow("verses named twice, a list last")
        << QByteArray(R"({"verses": 1, "verses": [)" + verse + "]}") << "flat";
    // The last "verses" is no list, so the verse read from the first must be forgotten and the
    // books used in its place.
    QTest::newRow("verses named twice, a scalar last")
        << QByteArray(R"({"verses": [)" + verse + R"(], "verses": 1, "books": [)" + book + "]}")
        << "nested";
    // The empty list replaces the first one altogether; a reader that stored verses as it met them
    // has to take them back.
    QTest::newRow("books named twice")
        << QByteArray(R"({"books": [)" + book + R"(], "books": []})") << "Passage not found";
    // Each repeated member counts with its last value: the name 1 gives way to "John", chapter 9
    // to "3", which is taken as a number though written as a text.
    QTest::newRow("members of an entry named twice")
        << QByteArray(R"({"verses": [{"book_name": 1, "chapter": 9, "verse": 16, "text": "a",)"
                      R"( "book_name": "John", "chapter": "3", "text": "last"}]})")
        << "last";
    // The verse is found but has no text any more, so the answer is empty and not "Passage not
    // found".
    QTest::newRow("a text named twice, not a text last")
        << QByteArray(R"({"verses": [{"book_name": "John", "chapter": 3, "verse": 16,)"
                      R"( "text": "a", "text": null}]})")
        << "";
    // The chapter number comes after its verses and the book name after its chapters, so the
    // verses are read before it is known where they belong.
    QTest::newRow("chapters named twice, and the name after them")
        << QByteArray(R"({"books": [{"chapters": [{"chapter": 3, "verses": [{"verse": 16,)"
                      R"( "text": "first"}]}], "chapters": [{"verses": [{"verse": 16, "text":)"
                      R"( "second"}], "chapter": 3}], "name": "John"}]})")
        << "second";
    // The two lists are not merged: chapter 3 ends up with verse 17 alone, and verse 16 of the
    // first list is gone.
    QTest::newRow("chapters named twice, the last without the verse")
        << QByteArray(R"({"books": [{"name": "John", "chapters": [{"chapter": 3, "verses":)"
                      R"( [{"verse": 16, "text": "first"}]}], "chapters": [{"chapter": 3,)"
                      R"( "verses": [{"verse": 17, "text": "second"}]}]}]})")
        << "Passage not found";
    QTest::newRow("verses of a chapter named twice")
        << QByteArray(R"({"books": [{"name": "John", "chapters": [{"chapter": 3, "verses":)"
                      R"( [{"verse": 16, "text": "first"}], "verses": [{"verse": 17}]}]}]})")
        << "Passage not found";
    // The "verses" inside "meta" is not the top-level one and must not answer, or the result would
    // be "flat". The misshapen books, chapters and verses around the good one are stepped over
    // without spoiling it.
    QTest::newRow("a book of other shapes inside")
        << QByteArray(R"({"meta": {"verses": [)" + verse + R"(]}, "books": [[], 1, )" + book +
                      R"(, {"name": "John", "chapters": [[{"chapter": 3}], {"chapter": 3,)"
                      R"( "verses": [{"verse": {"a": 16}}, 16]}]}]})")
        << "nested";
    // The huge number stands before the verses, after a byte-order mark, so the verses must still
    // be read correctly, and once only, whatever it takes to get past it.
    QTest::newRow("a number too big, past the start")
        << QByteArray("\xEF\xBB\xBF{\"x\": 1e400, \"verses\": [" + verse + "]}") << "flat";
}

void TestVerseJson::translation_read_in_place()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, john_3_16);
    QTemporaryDir dir;
    QFile out(dir.filePath("t.json"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    const verse::Translation in_memory = parse_translation(bytes);
    const verse::Translation from_file = verse::load_translation_file(dir.path(), "t.json");
    // The yardstick for the other two: parsed into values first, then made into a translation.
    const verse::Translation from_values = verse::detail::Access::make(
        JsonFile::parse(bytes.constData(), size_t(bytes.size()), JsonFile::Default::EmptyObject));
    QCOMPARE(in_memory.loaded(), from_values.loaded());
    QCOMPARE(from_file.loaded(), from_values.loaded());
    QCOMPARE(in_memory.indexed_verses(), from_values.indexed_verses());
    QCOMPARE(from_file.indexed_verses(), from_values.indexed_verses());

    // A fixed set is asked of each file, so many of these miss. That is useful as well, since a
    // miss must be the same on all three roads. Ranges, a shortened name, a zero and a negative
    // chapter are among them.
    const QStringList entries = {
        "John 3:16",   "John 3:16-18", "Joh 3:16",  "Psalm 23:1-3",      "1 John 2:29", "Mark 1:1",
        "Genesis 1:1", "A 9:9",        "Alpha 2:1", "Beta 3:1",          "Gamma 23:1",  "Delta 1:0",
        "Eta 0:1",     "Mu -2:1",      "Zeta 3:4",  "John 1:1,2;3:16-17"};
    for (const QString& entry : entries) {
        const verse::PassageResult a = verse::lookup_entry(in_memory, entry);
        const verse::PassageResult b = verse::lookup_entry(from_file, entry);
        const verse::PassageResult c = verse::lookup_entry(from_values, entry);
        QCOMPARE(a.passage_text, c.passage_text);
        QCOMPARE(b.passage_text, c.passage_text);
    }
    // Null means not checked, while an empty but not null text is a real expectation, as in the
    // row whose text ends as null; isEmpty() would skip that row.
    if (!john_3_16.isNull()) {
        QVERIFY(in_memory.loaded());
        QCOMPARE(verse::lookup_entry(in_memory, "John 3:16").passage_text, john_3_16);
    }
}

#include "test_verse_json.moc"
