/*
 * Checks the JSON reader and writer behind the settings file: the exact bytes written, the values
 * and number kinds read back, the input refused, and what happens on disk when a read or write
 * cannot succeed. QtTest runs a function once per row of the _data function that shares its name.
 * The record built by first_start_record and the bytes in FIRST_START describe the same settings,
 * so each checks the other, and the disk tests reuse them as known content. Single values are
 * tested as the member "k" of an object, because the parser refuses any other top level. Disk
 * tests work in a temporary directory of their own.
 */
#include "core/settings_file.h"
#include "tests/common/default_settings.h"
#include "tests/common/files.h"
#include "tests/common/no_hang.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using settings_file::ReadResult;
using settings_file::Value;

// Lets a Value be a column of the test data, as in value_text_data.
Q_DECLARE_METATYPE(settings_file::Value)

namespace {

// The same settings as FIRST_START, built by hand. Members are set in the order the file is
// expected to have, since the two are compared byte for byte; the geometry repeats the QRect(10,
// 20, 800, 650) given there.
Value first_start_record()
{
    Value geometry = Value::object();
    geometry.set("x", Value::integer(10));
    geometry.set("y", Value::integer(20));
    geometry.set("width", Value::integer(800));
    geometry.set("height", Value::integer(650));

    Value s = Value::object();
    s.set("default_bible_version", Value::string("UKJV"));
    s.set("default_font", Value::string("Trebuchet MS"));
    s.set("default_update_interval", Value::string("1 minute"));
    s.set("auto_update_enabled", Value::boolean(true));
    s.set("overlay_opacity", Value::integer(70));
    s.set("minimize_to_tray_on_close", Value::boolean(false));
    s.set("default_image_format", Value::string("png"));
    s.set("default_screenshot_resolution", Value::string("1024x768 (XGA)"));
    s.set("logo_image_path", Value::string(""));
    s.set("logo_position", Value::string("Bottom Right"));
    s.set("window_transparent", Value::boolean(false));
    s.set("window_geometry", geometry);
    // Null is a value here, not an absent member: the read-back test looks the name up and expects
    // to find it.
    s.set("last_wallpaper", Value::null());
    s.set("control_bar_visible", Value::boolean(true));
    return s;
}

// What the program writes on its first start, at its defaults.
const QByteArray FIRST_START = default_settings_bytes("UKJV", QRect(10, 20, 800, 650));

// Wraps a value as the member "k", the smallest document that parse accepts.
Value one(const Value& v)
{
    Value o = Value::object();
    o.set("k", v);
    return o;
}

// The text expected for one(): two spaces of indent and no newline at the end. Text that spans
// lines must bring its own deeper indent, as the array row "finite with a big exponent" does.
QByteArray one_text(const QByteArray& value_text) { return "{\n  \"k\": " + value_text + "\n}"; }

}  // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT

private slots:
    void first_start_file_bytes();
    void first_start_file_reads_back();

    void value_text_data();
    void value_text();
    void layout_data();
    void layout();

    void numbers_keep_their_kind_data();
    void numbers_keep_their_kind();
    void non_ascii_round_trip();
    void member_order_and_duplicates();

    void rejected_data();
    void rejected();
    void offsets_after_respelled_numbers();
    void deep_nesting_is_an_error();

    void read_missing_and_unreadable();
    void read_refuses_what_is_no_regular_file_data();
    void read_refuses_what_is_no_regular_file();
    void write_and_read_back();
    void failed_write_reports_reason_data();
    void failed_write_reports_reason();
    void failed_write_keeps_old_content();
};

void TestSettingsFile::first_start_file_bytes()
{
    QCOMPARE(settings_file::serialize(first_start_record()), FIRST_START);
}

void TestSettingsFile::first_start_file_reads_back()
{
    const ReadResult r = settings_file::parse(FIRST_START);
    // A failed QCOMPARE returns from the test, so the pointers from find below are used only after
    // a successful parse.
    QCOMPARE(r.status, ReadResult::Status::Ok);
    QCOMPARE(r.value, first_start_record());
    const Value* geometry = r.value.find("window_geometry");
    QVERIFY(geometry && geometry->is_object());
    // 800 has no fraction or exponent, so it must come back as Int; a Double would be written as
    // 800.0 next time.
    QCOMPARE(geometry->find("width")->type(), Value::Type::Int);
    QCOMPARE(geometry->find("width")->as_int(), int64_t(800));
    QCOMPARE(geometry->find("height")->as_int(), int64_t(650));
    QVERIFY(r.value.find("last_wallpaper")->is_null());
}

// How one member value is written.
void TestSettingsFile::value_text_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<QByteArray>("text");

    const double inf = std::numeric_limits<double>::infinity();
    // The ".0" keeps the kind: a bare 80 would read back as Int and fail the comparison in
    // value_text.
    QTest::newRow("real with zero fraction") << Value::real(80.0) << QByteArray("80.0");
    QTest::newRow("real 0.1") << Value::real(0.1) << QByteArray("0.1");
    // Exponent form starts at 1e16. The next row, 1e15, is still written out in full, with ".0" to
    // mark it as real.
    QTest::newRow("real 1e16") << Value::real(1e16) << QByteArray("1e+16");
    QTest::newRow("real below 1e16") << Value::real(1e15) << QByteArray("1000000000000000.0");
    // The exponent has at least two digits: e-07, not e-7.
    QTest::newRow("real 1.5e-07") << Value::real(1.5e-7) << QByteArray("1.5e-07");
    // The boundary at the small end: 0.0001 is written plainly, while 1e-05 in the next row
    // already takes an exponent.
    QTest::newRow("real 0.0001") << Value::real(0.0001) << QByteArray("0.0001");
    QTest::newRow("real 1e-05") << Value::real(1e-5) << QByteArray("1e-05");
    QTest::newRow("real 123.456") << Value::real(123.456) << QByteArray("123.456");
    // -0.0 == 0.0 is true for doubles, so it is the text comparison that catches a lost sign.
    QTest::newRow("real negative zero") << Value::real(-0.0) << QByteArray("-0.0");
    QTest::newRow("real negative") << Value::real(-2.5) << QByteArray("-2.5");
    // 17 significant digits, as many as a double can need to read back unchanged; 0.1 above shows
    // that no more digits are written than needed.
    QTest::newRow("real largest") << Value::real(std::numeric_limits<double>::max())
                                  << QByteArray("1.7976931348623157e+308");
    // The smallest positive double, a subnormal: a reader that flushed it to zero would fail the
    // read-back.
    QTest::newRow("real smallest") << Value::real(5e-324) << QByteArray("5e-324");
    QTest::newRow("real 2/3") << Value::real(2.0 / 3.0) << QByteArray("0.6666666666666666");
    // Not standard JSON, yet written as a bare word and read again. NaN differs from itself as a
    // double, so this row also needs Value's comparison to count two NaNs as equal.
    QTest::newRow("NaN") << Value::real(std::nan("")) << QByteArray("NaN");
    QTest::newRow("Infinity") << Value::real(inf) << QByteArray("Infinity");
    QTest::newRow("-Infinity") << Value::real(-inf) << QByteArray("-Infinity");

    QTest::newRow("int") << Value::integer(-42) << QByteArray("-42");
    // The digits without the sign, 9223372036854775808, do not fit in an int64_t, so a reader that
    // converts them first and negates afterwards would overflow here.
    QTest::newRow("int64 min") << Value::integer(std::numeric_limits<int64_t>::min())
                               << QByteArray("-9223372036854775808");
    // Above the int64 range, so it has to be held and read back as unsigned.
    QTest::newRow("uint64 max") << Value::uinteger(std::numeric_limits<uint64_t>::max())
                                << QByteArray("18446744073709551615");
    QTest::newRow("true") << Value::boolean(true) << QByteArray("true");
    QTest::newRow("null") << Value::null() << QByteArray("null");

    // The characters with a short escape use it; the next row covers control characters that have
    // none.
    QTest::newRow("json escapes") << Value::string("a\"b\\c\nd\re\tf\bg\fh")
                                  << QByteArray("\"a\\\"b\\\\c\\nd\\re\\tf\\bg\\fh\"");
    // 0x7f is escaped as well, although JSON would allow it to stand as it is.
    QTest::newRow("other control characters") << Value::string(QString::fromUtf8("\x01\x1f\x7f"))
                                              << QByteArray("\"\\u0001\\u001f\\u007f\"");
    QTest::newRow("slash stays") << Value::string("a/b") << QByteArray("\"a/b\"");
    QTest::newRow("latin and euro lower-case hex")
        << Value::string(QString::fromUtf8("Caf\u00e9 \u20ac\u00ff"))
        << QByteArray("\"Caf\\u00e9 \\u20ac\\u00ff\"");
    // Characters above U+FFFF take two escapes. For U+1F600, 0x1F600 - 0x10000 = 0xF600; its upper
    // ten bits are 0x3D, giving d83d, and its lower ten are 0x200, giving de00.
    QTest::newRow("surrogate pair")
        << Value::string(QString::fromUtf8("\U0001F600")) << QByteArray("\"\\ud83d\\ude00\"");
    // Empty containers stay on one line, with nothing between the brackets.
    QTest::newRow("empty object") << Value::object() << QByteArray("{}");
    QTest::newRow("empty array") << Value::array() << QByteArray("[]");
}

void TestSettingsFile::value_text()
{
    QFETCH(Value, value);
    QFETCH(QByteArray, text);
    // Checks the text first, then the way back, so a fault shared by writer and reader cannot
    // cancel itself out.
    const QByteArray written = settings_file::serialize(one(value));
    QCOMPARE(written, one_text(text));

    // What is written reads back as the same value.
    const ReadResult r = settings_file::parse(written);
    QCOMPARE(r.status, ReadResult::Status::Ok);
    QCOMPARE(*r.value.find("k"), value);
}

// Arrays and objects spread over lines, one level deeper each.
void TestSettingsFile::layout_data()
{
    QTest::addColumn<QByteArray>("text");

    // Each row is text in exactly the writer's own layout, since layout expects it back unchanged.
    QTest::newRow("array of scalars")
        << QByteArray("{\n  \"a\": [\n    1,\n    \"x\",\n    null\n  ]\n}");
    // Mixes filled and empty containers: {} and [] stay closed up inside a parent that is spread
    // over lines, and 1.0 keeps its fraction.
    QTest::newRow("objects in array") << QByteArray(
        "{\n  \"a\": [\n    {\n      \"b\": {}\n    },\n    []\n  ],\n  \"c\": 1.0\n}");
    QTest::newRow("three levels") << QByteArray(
        "{\n  \"a\": {\n    \"b\": {\n      \"c\": [\n        true\n      ]\n    }\n  }\n}");
    QTest::newRow("empty top level") << QByteArray("{}");
    // Keys are escaped by the same rule as string values.
    QTest::newRow("non-ascii key") << QByteArray("{\n  \"\\u00e9t\\u00e9\": false\n}");
}

void TestSettingsFile::layout()
{
    QFETCH(QByteArray, text);
    // Parsing and writing again must give the same bytes, which fixes indent, line breaks, member
    // order and escapes at once.
    const ReadResult r = settings_file::parse(text);
    QCOMPARE(r.status, ReadResult::Status::Ok);
    QCOMPARE(settings_file::serialize(r.value), text);
}

void TestSettingsFile::numbers_keep_their_kind_data()
{
    QTest::addColumn<QByteArray>("json");
    // Value::Type travels as an int, so the enum needs no meta type declaration of its own.
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("small int") << QByteArray("70") << int(Value::Type::Int) << QByteArray("70");
    QTest::newRow("negative int") << QByteArray("-3") << int(Value::Type::Int) << QByteArray("-3");
    // 2^32, which would become 0 if cut to 32 bits.
    QTest::newRow("above 32 bits")
        << QByteArray("4294967296") << int(Value::Type::Int) << QByteArray("4294967296");
    // 2^63 - 1, the last value held as Int; one more, in the next row, turns the kind to UInt.
    QTest::newRow("int64 max") << QByteArray("9223372036854775807") << int(Value::Type::Int)
                               << QByteArray("9223372036854775807");
    QTest::newRow("above int64") << QByteArray("9223372036854775808") << int(Value::Type::UInt)
                                 << QByteArray("9223372036854775808");
    QTest::newRow("real 80.0") << QByteArray("80.0") << int(Value::Type::Double)
                               << QByteArray("80.0");
    // An exponent makes the number real even when its value is whole, so 1E2 is written back as
    // 100.0, not 100.
    QTest::newRow("real with exponent")
        << QByteArray("1E2") << int(Value::Type::Double) << QByteArray("100.0");
    // Needs all 17 digits: rounded to 16 it would become 0.3, a different double.
    QTest::newRow("real full precision")
        << QByteArray("0.30000000000000004") << int(Value::Type::Double)
        << QByteArray("0.30000000000000004");
    QTest::newRow("NaN") << QByteArray("NaN") << int(Value::Type::Double) << QByteArray("NaN");
    QTest::newRow("-Infinity") << QByteArray("-Infinity") << int(Value::Type::Double)
                               << QByteArray("-Infinity");
    // Valid literals the parser refuses as too big read as infinities.
    QTest::newRow("1e309") << QByteArray("1e309") << int(Value::Type::Double)
                           << QByteArray("Infinity");
    QTest::newRow("-1e309") << QByteArray("-1e309") << int(Value::Type::Double)
                            << QByteArray("-Infinity");
    QTest::newRow("1e400") << QByteArray("1e400") << int(Value::Type::Double)
                           << QByteArray("Infinity");
    // 4 followed by 399 zeros. It has neither point nor exponent, but is too large for either
    // integer kind and for a finite double, so it too ends as Infinity.
    QTest::newRow("400 integer digits")
        << "4" + QByteArray(399, '0') << int(Value::Type::Double) << QByteArray("Infinity");
    // Zero times any power of ten is zero, so judging by the exponent alone would wrongly give
    // -Infinity. The sign is kept.
    QTest::newRow("zero with a huge exponent")
        << QByteArray("-0e400") << int(Value::Type::Double) << QByteArray("-0.0");
    // 0.05e309 is 5e307, below the largest double of about 1.8e308, so it stays finite even though
    // its exponent looks too big and its neighbour 1e400 does overflow.
    QTest::newRow("finite with a big exponent")
        << QByteArray("[1e400, 0.05e309]") << int(Value::Type::Array)
        << QByteArray("[\n    Infinity,\n    5e+307\n  ]");
}

void TestSettingsFile::numbers_keep_their_kind()
{
    QFETCH(QByteArray, json);
    QFETCH(int, type);
    QFETCH(QByteArray, written);
    // The input is compact while one_text has the writer's layout, so the comparison below checks
    // new output and not an echo of the input.
    const ReadResult r = settings_file::parse("{\"k\": " + json + "}");
    QCOMPARE(r.status, ReadResult::Status::Ok);
    QCOMPARE(int(r.value.find("k")->type()), type);
    QCOMPARE(settings_file::serialize(r.value), one_text(written));
}

void TestSettingsFile::non_ascii_round_trip()
{
    const QString path = QString::fromUtf8("/home/j\u00f6rg/\u30ed\u30b4 \U0001F54A.png");
    Value s = Value::object();
    s.set("logo_image_path", Value::string(path));
    const QByteArray written = settings_file::serialize(s);
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // as less than 0x80.
    for (char c : written)
        QVERIFY2(static_cast<unsigned char>(c) < 0x80, "the file must be ASCII");
    // The last character, U+1F54A, lies above U+FFFF and becomes the pair d83d dd4a; the others
    // take one escape each.
    QCOMPARE(written, QByteArray("{\n  \"logo_image_path\": \"/home/j\\u00f6rg/\\u30ed\\u30b4 "
                                 "\\ud83d\\udd4a.png\"\n}"));

    const ReadResult r = settings_file::parse(written);
    QCOMPARE(r.status, ReadResult::Status::Ok);
    QCOMPARE(r.value.find("logo_image_path")->as_string(), path);

    // Raw UTF-8 in a hand-edited file reads the same.
    const ReadResult raw = settings_file::parse("{\"logo_image_path\": \"" + path.toUtf8() + "\"}");
    QCOMPARE(raw.status, ReadResult::Status::Ok);
    QCOMPARE(raw.value.find("logo_image_path")->as_string(), path);
}

// A repeated name keeps its first position but takes its last value: z stays in front with null, a
// stays second with "last", and m follows.
void TestSettingsFile::member_order_and_duplicates()
{
    const ReadResult r =
        settings_file::parse("{\"z\": 1, \"a\": 2, \"m\": 3, \"a\": \"last\", \"z\": null}");
    QCOMPARE(r.status, ReadResult::Status::Ok);
    QCOMPARE(settings_file::serialize(r.value),
             QByteArray("{\n  \"z\": null,\n  \"a\": \"last\",\n  \"m\": 3\n}"));

    // Duplicates inside a nested object follow the same rule.
    const ReadResult nested = settings_file::parse("{\"g\": {\"x\": 1, \"y\": 2, \"x\": 5}}");
    QCOMPARE(nested.status, ReadResult::Status::Ok);
    // A reference into nested, which must outlive it. x comes before y although its value 5 was
    // read last.
    const auto& members = nested.value.find("g")->members();
    QCOMPARE(members.size(), size_t(2));
    QCOMPARE(members[0].first, QString("x"));
    QCOMPARE(members[0].second.as_int(), int64_t(5));
}

// Each row pairs bytes that must be refused with a word the error message has to contain; case is
// ignored.
void TestSettingsFile::rejected_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("mentions");

    // The object after the mark is valid, so the mark alone causes the refusal.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\"a\": 1}") << "byte-order mark";
    QTest::newRow("invalid utf-8 byte") << QByteArray("{\"a\": \"\xFF\"}") << "encoding";
    // C0 AF spells "/" (0x2F) in two bytes where one is enough, which UTF-8 forbids.
    QTest::newRow("overlong utf-8") << QByteArray("{\"a\": \"\xC0\xAF\"}") << "encoding";
    // E2 opens a three-byte sequence, but the closing quote comes after only two.
    QTest::newRow("truncated utf-8") << QByteArray("{\"a\": \"\xE2\x82\"}") << "encoding";
    // ED A0 80 would decode to U+D800, a surrogate, which UTF-8 may not carry.
    QTest::newRow("utf-8 surrogate") << QByteArray("{\"a\": \"\xED\xA0\x80\"}") << "encoding";
    QTest::newRow("empty file") << QByteArray("") << "empty";
    QTest::newRow("only spaces") << QByteArray("  \n") << "empty";
    QTest::newRow("trailing comma") << QByteArray("{\"a\": 1,}") << "offset";
    QTest::newRow("cut off") << QByteArray("{\"a\": ") << "offset";
    QTest::newRow("two values") << QByteArray("{} {}") << "offset";
    // The explicit length 3 takes in the NUL. Without it the text would end at the second brace
    // and be a valid empty object.
    QTest::newRow("NUL after object") << QByteArray("{}\0{", 3) << "NUL";
    QTest::newRow("single quotes") << QByteArray("{'a': 1}") << "offset";
    QTest::newRow("lone high surrogate escape")
        << QByteArray("{\"a\": \"\\ud800\"}") << "surrogate";
    // This and the two rows below are valid JSON; only the kind of the top level is wrong.
    QTest::newRow("top-level array") << QByteArray("[1, 2]") << "not an object";
    QTest::newRow("top-level string") << QByteArray("\"text\"") << "not an object";
    QTest::newRow("top-level null") << QByteArray("null") << "not an object";
}

// An error after a respelled number names the offset in the file itself.
void TestSettingsFile::offsets_after_respelled_numbers()
{
    // The value after "b": is absent, so the error is at the closing brace, the character at index
    // 31 counted from 0. The second text has numbers of the same length, so its whole message must
    // be identical.
    const ReadResult big = settings_file::parse("{\"a\": [1e400, -1e999999], \"b\": }");
    const ReadResult plain = settings_file::parse("{\"a\": [1e300, -1e300000], \"b\": }");
    QCOMPARE(big.status, ReadResult::Status::Error);
    QVERIFY2(big.error.contains("(offset 31)"), qPrintable(big.error));
    QCOMPARE(big.error, plain.error);
}

void TestSettingsFile::rejected()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, mentions);
    const ReadResult r = settings_file::parse(bytes);
    // The status alone would not do: a row could be refused for another reason, so the message is
    // checked too.
    QCOMPARE(r.status, ReadResult::Status::Error);
    QVERIFY2(r.error.contains(mentions, Qt::CaseInsensitive), qPrintable(r.error));
}

void TestSettingsFile::deep_nesting_is_an_error()
{
    // 512 levels are accepted; deeper ones are refused instead of exhausting the stack.
    const auto nested = [](int depth) -> QByteArray {
        // The outer object counts as one level, hence depth - 1 arrays: nested(512) is one object
        // around 511 arrays.
        return "{\"a\": " + QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']') + "}";
    };
    QCOMPARE(settings_file::parse(nested(512)).status, ReadResult::Status::Ok);

    const ReadResult deep = settings_file::parse(nested(513));
    QCOMPARE(deep.status, ReadResult::Status::Error);
    // The message has to name the limit, not merely report a syntax error.
    QVERIFY2(deep.error.contains("512"), qPrintable(deep.error));

    // Far past the limit: a parser that went down to the bottom before counting would run out of
    // stack here.
    const ReadResult huge = settings_file::parse(nested(1000000));
    QCOMPARE(huge.status, ReadResult::Status::Error);
}

void TestSettingsFile::read_missing_and_unreadable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // Missing is a status of its own, apart from Error, so a caller can tell a first start from a
    // file that cannot be used.
    const ReadResult missing = settings_file::read(dir.filePath("settings.json"));
    QCOMPARE(missing.status, ReadResult::Status::Missing);

    // The path exists, so this must not pass for Missing even though there is nothing to parse.
    QVERIFY(QDir(dir.path()).mkdir("folder.json"));
    const ReadResult folder = settings_file::read(dir.filePath("folder.json"));
    QCOMPARE(folder.status, ReadResult::Status::Error);
    QVERIFY(!folder.error.isEmpty());

    QFile broken(dir.filePath("broken.json"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("{\"a\": tru}");
    // The bytes may still sit in QFile's buffer; closing writes them out before read opens the
    // file by name.
    broken.close();
    const ReadResult bad = settings_file::read(broken.fileName());
    QCOMPARE(bad.status, ReadResult::Status::Error);
    QVERIFY(!bad.error.isEmpty());
}

void TestSettingsFile::read_refuses_what_is_no_regular_file_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");  // @ stands for the path
    QTest::newRow("a FIFO") << "fifo"
                            << "@ is not a regular file.";
    QTest::newRow("a link to /dev/zero") << "zero"
                                         << "@ is not a regular file.";
    QTest::newRow("a file beyond the bound") << "huge"
                                             << "@ is larger than 4 MB.";
}

// Each would hold start-up for good or read until memory runs out.
void TestSettingsFile::read_refuses_what_is_no_regular_file()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("settings.json");
    const QByteArray native = QFile::encodeName(path);
    if (kind == "fifo") {
        // Opening a FIFO for reading normally blocks until something opens it for writing, and
        // nothing here does.
        QCOMPARE(mkfifo(native.constData(), 0600), 0);
    } else if (kind == "zero") {
        // /dev/zero never reaches an end. The message is expected to name the link in the settings
        // folder, not its target.
        QCOMPARE(symlink("/dev/zero", native.constData()), 0);
    } else {
        // 5 << 20 is 5242880 bytes, more than the 4 MB allowed. f is closed at the end of this
        // block, before the read.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Valid JSON all through: only its size refuses it.
        QVERIFY(f.write("{\"a\": \"") && f.write(QByteArray(5 << 20, 'x')) && f.write("\"}"));
    }
    // The callback hands back bytes, so status and message are joined into one string, and the
    // comparison at the end checks both.
    const no_hang::Outcome outcome = no_hang::run([&]() -> QByteArray {
        const ReadResult r = settings_file::read(path);
        return QByteArray(r.status == ReadResult::Status::Error ? "error:" : "other:") +
               r.error.toUtf8();
    });
    // Checked before the report, so that a read that hangs is shown as such and not as a wrong
    // message.
    QVERIFY2(outcome.finished, "the read did not finish within 10 s and 2 GB");
    QCOMPARE(QString::fromUtf8(outcome.report), "error:" + QString(expected).replace('@', path));
}

void TestSettingsFile::write_and_read_back()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("settings.json");

    QString error;
    // write reports through its return value and puts the reason in error, which is printed if the
    // check fails.
    QVERIFY2(settings_file::write(path, first_start_record(), &error), qPrintable(error));
    QCOMPARE(read_bytes(path), FIRST_START);

    // A second write replaces the whole content.
    Value small = Value::object();
    small.set("default_font", Value::string("Georgia"));
    // The new text is much shorter than the old, so a write that did not cut the file would leave
    // a tail of the first record.
    QVERIFY2(settings_file::write(path, small, &error), qPrintable(error));
    QCOMPARE(read_bytes(path), QByteArray("{\n  \"default_font\": \"Georgia\"\n}"));

    const ReadResult r = settings_file::read(path);
    QCOMPARE(r.status, ReadResult::Status::Ok);
    QCOMPARE(r.value, small);
    // Nothing but the file itself is left in the directory.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.json"});
}

// Both rows run with a directory named settings.json in place. The first fails because the parent
// folder is absent, the second because the target itself is that directory.
void TestSettingsFile::failed_write_reports_reason_data()
{
    QTest::addColumn<QString>("relative");
    QTest::newRow("directory does not exist") << QString("no-such-dir/settings.json");
    QTest::newRow("a directory in place of the file") << QString("settings.json");
}

void TestSettingsFile::failed_write_reports_reason()
{
    QFETCH(QString, relative);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("settings.json"));
    const QString path = dir.filePath(relative);

    QString error;
    QVERIFY(!settings_file::write(path, first_start_record(), &error));
    QVERIFY(!error.isEmpty());
    // The failed write must neither remove nor replace the directory that stands in its way.
    QVERIFY(QFileInfo(dir.filePath("settings.json")).isDir());
    // QDir::Files leaves directories out, so the empty list means that no temporary file, hidden
    // or not, stayed behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A write that fails part-way (here: the file size limit, as a full disk
// would) leaves the previous content in place.
void TestSettingsFile::failed_write_keeps_old_content()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("settings.json");
    QString error;
    QVERIFY2(settings_file::write(path, first_start_record(), &error), qPrintable(error));

    Value big = first_start_record();
    // 65536 characters, far above the limit of 4096 bytes set below, so this write cannot
    // complete.
    big.set("padding", Value::string(QString(64 * 1024, QChar('x'))));

    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write call fail with an error instead, so this must come before the limit is lowered.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // Only the soft limit is lowered: an unprivileged process can raise that again up to the hard
    // limit, but could not undo a lowered hard one.
    limited.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool ok = settings_file::write(path, big, &error);
    // Put back before the first check, as a failed QVERIFY returns at once and would leave the
    // limit on for the rest of the run. The limit goes first and the handler second, the reverse
    // of setting them.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    QVERIFY(!ok);
    QVERIFY(!error.isEmpty());
    // Byte for byte the first record: neither cut short nor mixed with the padded one.
    QCOMPARE(read_bytes(path), FIRST_START);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.json"});
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "test_settings_file.moc"
