// preferences.json: its table's bounds and types, the members it does not
// know, the store on disk, and files made to hurt the reader.
#include "core/preferences_file.h"
#include "core/preferences_keys.h"
#include "tests/common/files.h"
#include "tests/common/no_hang.h"
#include "tests/common/sanitizer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace preferences_keys;
using preferences_file::Value;

namespace {

// A text that does not parse only gives a warning here. The value left in the result is still
// returned, so the calling test goes on and its own comparison decides.
Value parsed(const QByteArray& json)
{
    const settings_file::ReadResult r = settings_file::parse(json);
    if (r.status != settings_file::ReadResult::Status::Ok)
        qWarning("fixture does not parse: %s", json.left(200).constData());
    return r.value;
}

// `key`'s member alone, as the file writes it.
QByteArray member_text(const QString& key, const Value& value)
{
    // The value is wrapped in an object of one member, so a comparison of two such texts covers
    // the name, the type and the written form together.
    Value object = Value::object();
    object.set(key, value);
    return settings_file::serialize(object);
}

// Builds the JSON text of a list whose items are the prefix and a running number, so no two are
// equal: string_list(2, "/f") gives ["/f0","/f1"]. `length` is a least length, not a cut: with 30,
// "/p0" gets 27 letters x after it, and the default of 0 adds none. The prefix goes in unescaped,
// so it must hold no quote or backslash.
QByteArray string_list(int count, const QByteArray& prefix, int length = 0)
{
    QByteArray list = "[";
    for (int i = 0; i < count; ++i) {
        QByteArray item = prefix + QByteArray::number(i);
        if (length > item.size())
            item += QByteArray(length - item.size(), 'x');
        // The comma goes before each item but the first, which keeps the list valid JSON without a
        // trailing comma.
        list += (i ? ",\"" : "\"") + item + "\"";
    }
    return list + "]";
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data only fills the table for the slot of the same name, which then runs once for each row.
class TestPreferencesFile : public QObject {
    Q_OBJECT

private slots:
    void defaults_are_the_tables();
    void each_member_read_within_its_bound_data();
    void each_member_read_within_its_bound();
    void written_keeps_unknown_members_in_place();
    void store_writes_whole_on_each_change();
    void store_leaves_a_missing_file_missing();
    void hostile_files_give_defaults_data();
    void hostile_files_give_defaults();
    void contrast_ratio_data();
    void contrast_ratio();
};

// Pins the defaults as literals, so that a change to the table's defaults has to be made here as
// well. It then checks the way out and back: defaults written to an empty object, serialized,
// parsed and read again.
void TestPreferencesFile::defaults_are_the_tables()
{
    const State s;
    QCOMPARE(s.text_colour, "#ffffff");
    QCOMPARE(s.box_colour, "#000000");
    QCOMPARE(s.box_position, "Center");
    QCOMPARE(s.text_size, 100);
    QCOMPARE(s.font_family, "");
    QCOMPARE(s.picture_folders, QStringList());
    QCOMPARE(s.include_bundled_pictures, true);
    QCOMPARE(s.excluded_pictures, QStringList());
    QCOMPARE(s.picture_fit, "Stretch");
    // Every default passes its own bound, and a file of them reads back as them.
    const Value file = preferences_file::written(Value::object(), s);
    // Writing to an empty object must give a member for each key of the table, also for those at
    // their default. An equal count shows that none is left out.
    QCOMPARE(int(file.members().size()), int(PREFERENCE_KEYS.size()));
    QCOMPARE(preferences_file::read(parsed(settings_file::serialize(file))), s);
    QCOMPARE(preferences_file::read(Value::object()), s);
}

// Each row stores one value under one key and names what must come back. Where a value is refused,
// the expected text is that key's default, so a new row for a refusal needs the default from the
// table.
void TestPreferencesFile::each_member_read_within_its_bound_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("stored");
    // The member's value once read, as JSON: the stored one when taken, else the default.
    QTest::addColumn<QByteArray>("expected");

    // The quotes are JSON syntax and not part of the path. The string itself has exactly
    // MAX_PATH_LENGTH characters here and one more in the next line, which puts the two rows on
    // either side of the bound.
    const QByteArray long_path = '"' + QByteArray(MAX_PATH_LENGTH, 'p') + '"';
    const QByteArray too_long_path = '"' + QByteArray(MAX_PATH_LENGTH + 1, 'p') + '"';
    struct Row {
        const char* name;
        const char* key;
        QByteArray stored;
        QByteArray expected;
    };
    // Values are taken or refused whole, not repaired. A text size of 125 between the steps gives
    // the default 100 and is not rounded to 120 or 130, and 120.0 is refused for being a real. A
    // list with one bad entry is lost entirely: ["/a", ""] reads as [] and not as ["/a"]. Names
    // compare by case, so "top" is not "Top". The counts and lengths are tested at the bound and
    // one past it, such as 1000 and 1001 folders.
    const Row rows[] = {
        {"colour taken", "text_colour", "\"#1A2b3C\"", "\"#1A2b3C\""},
        {"colour short form", "text_colour", "\"#fff\"", "\"#ffffff\""},
        {"colour name", "box_colour", "\"white\"", "\"#000000\""},
        {"colour not hex", "box_colour", "\"#gg0000\"", "\"#000000\""},
        {"colour with alpha", "box_colour", "\"#ff000080\"", "\"#000000\""},
        {"colour a number", "box_colour", "16777215", "\"#000000\""},
        {"position taken", "box_position", "\"Bottom Left\"", "\"Bottom Left\""},
        {"position other case", "box_position", "\"top\"", "\"Center\""},
        {"position array", "box_position", "[\"Top\"]", "\"Center\""},
        {"size lowest", "text_size", "80", "80"},
        {"size highest", "text_size", "200", "200"},
        {"size a step", "text_size", "130", "130"},
        {"size between steps", "text_size", "125", "100"},
        {"size below", "text_size", "70", "100"},
        {"size above", "text_size", "210", "100"},
        {"size negative", "text_size", "-100", "100"},
        {"size as real", "text_size", "120.0", "100"},
        {"size as text", "text_size", "\"120\"", "100"},
        {"size beyond 64 bits", "text_size", "18446744073709551615", "100"},
        {"size beyond a double", "text_size", "1e400", "100"},
        {"size huge integer", "text_size", "99999999999999999999999999", "100"},
        {"size NaN", "text_size", "NaN", "100"},
        {"size a boolean", "text_size", "true", "100"},
        {"family taken", "font_family", "\"DejaVu Serif\"", "\"DejaVu Serif\""},
        {"family longest", "font_family", '"' + QByteArray(256, 'f') + '"',
         '"' + QByteArray(256, 'f') + '"'},
        {"family too long", "font_family", '"' + QByteArray(257, 'f') + '"', "\"\""},
        {"family null", "font_family", "null", "\"\""},
        {"folders taken", "picture_folders", "[\"/a\", \"/b c\"]", "[\"/a\", \"/b c\"]"},
        {"folders at their count", "picture_folders", string_list(1000, "/f"),
         string_list(1000, "/f")},
        {"folders beyond their count", "picture_folders", string_list(1001, "/f"), "[]"},
        {"folder longest", "picture_folders", '[' + long_path + ']', '[' + long_path + ']'},
        {"folder too long", "picture_folders", '[' + too_long_path + ']', "[]"},
        {"folder empty", "picture_folders", "[\"/a\", \"\"]", "[]"},
        {"folder a number", "picture_folders", "[\"/a\", 5]", "[]"},
        {"folders a text", "picture_folders", "\"/a\"", "[]"},
        {"folders an object", "picture_folders", "{\"0\": \"/a\"}", "[]"},
        {"bundled off", "include_bundled_pictures", "false", "false"},
        {"bundled as text", "include_bundled_pictures", "\"false\"", "true"},
        {"bundled as number", "include_bundled_pictures", "0", "true"},
        {"excluded taken", "excluded_pictures", "[\"/p/a.jpg\"]", "[\"/p/a.jpg\"]"},
        {"excluded beyond their count", "excluded_pictures", string_list(10001, "/e"), "[]"},
        {"fit taken", "picture_fit", "\"Fill\"", "\"Fill\""},
        {"fit other case", "picture_fit", "\"fit\"", "\"Stretch\""},
        {"fit unknown", "picture_fit", "\"Zoom\"", "\"Stretch\""},
    };
    // The values must be streamed in the order in which the columns were added above, since Qt
    // Test matches them to the columns by position.
    for (const Row& row : rows)
        QTest::newRow(row.name) << QString(row.key) << row.stored << row.expected;
}

// Reads an object of three members: text_fit, which is not in the table, the row's key with its
// stored value, and picture_fit as the neighbour. For a picture_fit row the key stands in the
// object twice, both times with the stored value, so it does not matter which of the two the
// reader takes.
void TestPreferencesFile::each_member_read_within_its_bound()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, expected);
    const Key* entry = preferences_keys::find(key);
    // A misspelt key in a row stops here. Further down, the result of out.find(key) is
    // dereferenced, which relies on the key being one that the table writes.
    QVERIFY(entry);
    // Beside a member that is fine, which a fault of its neighbour must not touch.
    const State read = preferences_file::read(parsed(
        "{\"text_fit\": 1, \"" + key.toUtf8() + "\": " + stored +
        ", \"picture_fit\": " + (key == "picture_fit" ? stored : QByteArray("\"Fit\"")) + "}"));
    // The state is written to an empty object, so what is found under the key comes from the state
    // that was read and not from the stored text.
    const Value out = preferences_file::written(Value::object(), read);
    // Both sides pass through the same serializer, so the spacing in a row's JSON does not count,
    // while the type and the value do.
    QCOMPARE(member_text(key, *out.find(key)),
             settings_file::serialize(parsed("{\"" + key.toUtf8() + "\": " + expected + "}")));
    // In a picture_fit row the neighbour is the member under test and was compared above. In the
    // other rows a refused value must leave "Fit" standing, so a reader that drops the whole
    // object for one bad member fails here.
    if (key != "picture_fit")
        QCOMPARE(read.picture_fit, "Fit");
    // Every other member is at its default.
    for (const Key& other : PREFERENCE_KEYS)
        if (other.key() != key && other.key() != QLatin1String("picture_fit"))
            QVERIFY2(same_member(other, read, State()), other.name);
}

// Checks that writing merges into the existing object: known members are updated where they stand,
// unknown ones are carried over, and missing ones are appended. The output must also be stable, so
// that saving the same state again gives the same bytes.
void TestPreferencesFile::written_keeps_unknown_members_in_place()
{
    // A later version's members, of every type, around two of the table's.
    const QByteArray file =
        "{\n"
        "  \"future\": {\n    \"deep\": [\n      1.5,\n      null\n    ]\n  },\n"
        "  \"box_colour\": \"#123456\",\n"
        "  \"big\": 18446744073709551615,\n"
        "  \"text_size\": \"huge\",\n"
        "  \"real\": 1.0e+300,\n"
        "  \"flag\": false\n"
        "}";
    const Value existing = parsed(file);
    // The stored text_size is the text "huge", so the state holds the default 100 for it until 150
    // is set below. The member still exists in the file, and that decides its place in the output.
    State state = preferences_file::read(existing);
    QCOMPARE(state.box_colour, "#123456");
    state.text_size = 150;
    state.picture_folders = {"/home/u/Pictures"};
    const Value out = preferences_file::written(existing, state);

    // Names are gathered in the object's own order, because the order is what is tested. The
    // expected 13 are the file's six members followed by the seven of the table that the file
    // lacked.
    QStringList names;
    for (const auto& member : out.members())
        names << member.first;
    // The file's members where they were, the table's others after them in its order.
    QCOMPARE(names, QStringList({"future", "box_colour", "big", "text_size", "real", "flag",
                                 "text_colour", "box_position", "font_family", "picture_folders",
                                 "include_bundled_pictures", "excluded_pictures", "picture_fit"}));
    // The unknown members are compared as parsed values, so a nested object, a number of 20
    // digits, a real and a boolean must each come through the writer unchanged.
    for (const char* unknown : {"future", "big", "real", "flag"})
        QCOMPARE(*out.find(unknown), *existing.find(unknown));
    // The bad text is replaced by an integer in the same place. A second text_size at the end
    // would have shown in the list of names above.
    QCOMPARE(*out.find("text_size"), Value::integer(150));
    QCOMPARE(preferences_file::read(out), state);
    // Written and read once more, nothing changes.
    QCOMPARE(settings_file::serialize(
                 preferences_file::written(parsed(settings_file::serialize(out)), state)),
             settings_file::serialize(out));
}

// Follows one store through a load, a change beside another program's edit, a change that changes
// nothing, and a reload by a second store. The steps build on each other, so their order matters.
void TestPreferencesFile::store_writes_whole_on_each_change()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("preferences.json");
    {
        // The inner block closes the file, and so flushes it, before the store reads it. The
        // second block below does the same before the change.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"mine\": [1, 2], \"box_position\": \"Top\"}");
    }
    preferences_file::Store store(path);
    QCOMPARE(store.load().box_position, "Top");

    // Another program adds a member while the window runs: it is kept.
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"mine\": [1, 2], \"box_position\": \"Top\", \"theirs\": \"x\"}");
    }
    // This state comes from the load above, before "theirs" was added. The member can survive the
    // change only if the store reads the file again when it writes.
    State next = store.state();
    next.text_colour = "#ffff00";
    store.change(next);
    QCOMPARE(store.state(), next);
    // Only the start of the file is compared. text_colour comes right after the file's own three
    // members because it is the first key of the table that the file did not hold.
    const QByteArray written = read_bytes(path);
    QVERIFY2(written.startsWith("{\n  \"mine\": [\n    1,\n    2\n  ],\n"
                                "  \"box_position\": \"Top\",\n  \"theirs\": \"x\",\n"
                                "  \"text_colour\": \"#ffff00\",\n"),
             written.constData());
    // The file had three members, and box_position among them is also in the table, so it is taken
    // off once. With the table's nine keys that makes 3 + 9 - 1 = 11.
    QCOMPARE(int(parsed(written).members().size()), 3 + int(PREFERENCE_KEYS.size()) - 1);

    // No change, no write.
    QVERIFY(QFile::remove(path));
    // The file was removed first, so that a needless write would show by bringing it back. The
    // state passed is the one the store already holds.
    store.change(next);
    QVERIFY(!QFile::exists(path));

    // Read back by a new store, as the next start does.
    next.excluded_pictures = {"/a.png"};
    store.change(next);
    preferences_file::Store again(path);
    QCOMPARE(again.load(), next);
    // The filter includes hidden files, so a temporary file left by one of the saves would appear
    // in this list.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"preferences.json"});
}

// The defaults are what a missing file stands for, so handing them to change() is no change and
// must not create the file.
void TestPreferencesFile::store_leaves_a_missing_file_missing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("preferences.json");
    preferences_file::Store store(path);
    QCOMPARE(store.load(), State());
    store.change(State());
    QVERIFY(!QFile::exists(path));

    // A file that cannot be written: the change still holds for this run.
    preferences_file::Store nowhere(dir.filePath("gone/preferences.json"));
    State next;
    next.box_position = "Top";
    // The folder "gone" does not exist, so the write fails. The store must take on the new state
    // all the same and must not create the folder in order to succeed.
    nowhere.change(next);
    QCOMPARE(nowhere.state(), next);
    QVERIFY(!QFile::exists(dir.filePath("gone")));
}

// The last column tells two outcomes apart. With true, only the oversized or mistyped member falls
// back to its default and box_position still reads "Top". With false, the file is refused as a
// whole and the state is all defaults.
void TestPreferencesFile::hostile_files_give_defaults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("content");
    // Members of the table that must survive beside the hostile one.
    QTest::addColumn<bool>("keeps_neighbour");

    const QByteArray ok = "\"box_position\": \"Top\"";
    QTest::newRow("100,000 folders")
        << "file"
        << "{" + ok + ", \"picture_folders\": " + string_list(100000, "/home/u/p") + "}" << true;
    // An entry takes 30 characters, two quotes and a comma, so the list comes to about 3.3 MB.
    // That stays below the 4 MiB on which the size row further down is built, and it is the
    // member's own bound that refuses the list.
    QTest::newRow("100,000 excluded long paths")
        << "file"
        << "{" + ok + ", \"excluded_pictures\": " + string_list(100000, "/p", 30) + "}" << true;
    QTest::newRow("1 MB font name")
        << "file"
        << "{" + ok + ", \"font_family\": \"" + QByteArray(1 << 20, 'F') + "\"}" << true;
    QTest::newRow("huge numbers") << "file"
                                  << "{" + ok + ", \"text_size\": 1" + QByteArray(100000, '0') +
                                         ", \"include_bundled_pictures\": -1e999999}"
                                  << true;
    // As many values as a file may hold, in a member the table does not know,
    // and as many as its size allows, beyond that.
    const auto values = [&](qsizetype count) -> QByteArray {
        // The loop adds count - 1 empty arrays and the return adds the last one without a comma,
        // so "junk" holds exactly `count` values at three bytes apiece.
        QByteArray many = "{" + ok + ", \"junk\": [";
        for (qsizetype i = 1; i < count; ++i)
            many += "[],";
        return many + "[]]}";
    };
    // Three values stand beside the junk entries: the outer object, the text "Top" and the junk
    // array itself. Together they make exactly MAX_VALUES, so one more entry would go beyond the
    // bound.
    QTest::newRow("most values allowed")
        << "file" << values(qsizetype(preferences_file::MAX_VALUES) - 3) << true;
    // 4194304 / 3 - 20 gives 1398081 entries. With the text around them the file has 4194277
    // bytes, 27 short of 4 MiB, so here the number of values is at fault and not the size.
    QTest::newRow("most values the size allows") << "file" << values((4 << 20) / 3 - 20) << false;
    // A million open brackets that are never closed. A parser that calls itself for each level
    // without a limit would run out of stack before it reached the end of the text.
    QTest::newRow("deep nesting") << "file"
                                  << "{" + ok + ", \"x\": " + QByteArray(1 << 20, '[') + "}"
                                  << false;
    QTest::newRow("beyond the size bound")
        << "file"
        << "{" + ok + ", \"x\": \"" + QByteArray(5 << 20, 'x') + "\"}" << false;
    QTest::newRow("not an object") << "file" << QByteArray("[1, 2, 3]") << false;
    QTest::newRow("not UTF-8") << "file"
                               << "{" + ok + ", \"x\": \"\xff\xfe\"}" << false;
    // The content stays empty for the last three kinds, because the test makes something other
    // than a regular file at the path.
    QTest::newRow("fifo") << "fifo" << QByteArray() << false;
    QTest::newRow("device") << "zero" << QByteArray() << false;
    QTest::newRow("directory") << "directory" << QByteArray() << false;
}

void TestPreferencesFile::hostile_files_give_defaults()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(bool, keeps_neighbour);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("preferences.json");
    const QByteArray native = QFile::encodeName(path);
    if (kind == "fifo") {
        // Opening a fifo for reading blocks until a writer comes, and none does. A store that
        // opens the path without looking at its type would hang.
        QCOMPARE(mkfifo(native.constData(), 0600), 0);
    } else if (kind == "zero") {
        // Reading through this link gives zero bytes without end, so a reader that waits for the
        // end of the file would fill the memory.
        QCOMPARE(symlink("/dev/zero", native.constData()), 0);
    } else if (kind == "directory") {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(content), content.size());
    }
    content.clear();

    // In a child, so that a hang or a blow-up fails the test instead of the run.
    const no_hang::Outcome outcome = no_hang::run([&]() -> QByteArray {
        preferences_file::Store store(path);
        State expected;
        if (keeps_neighbour)
            expected.box_position = "Top";
        // The comparison happens in the child, but its result goes back as text. The parent does
        // the checking, since a failure recorded by Qt Test in the child would be lost with it.
        const bool as_expected = store.load() == expected;
        // Linux gives ru_maxrss in kilobytes, so the division by 1024 below makes it megabytes. It
        // is a peak, so memory that the load has already given back still counts.
        struct rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        return QByteArray(as_expected ? "defaults " : "other ") +
               QByteArray::number(qlonglong(usage.ru_maxrss / 1024));
    });
    QVERIFY2(outcome.finished, "the read did not finish within 10 s and 2 GB");
    // The report is a word and a number, such as "defaults 45". value() returns an empty array for
    // a part that is missing, so a broken report fails the comparison instead of reading past the
    // list.
    const QList<QByteArray> report = outcome.report.split(' ');
    QCOMPARE(report.value(0), QByteArray("defaults"));
    const int peak_mb = report.value(1).toInt();
    qInfo("peak resident memory %d MB", peak_mb);
    // The sanitizer's own quarantine and shadow would be counted too.
    if (!ADDRESS_SANITIZED)
        QVERIFY2(peak_mb < 200, qPrintable(QString("peak %1 MB").arg(peak_mb)));
}

void TestPreferencesFile::contrast_ratio_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("box");
    QTest::addColumn<double>("ratio");
    QTest::newRow("white on black") << "#ffffff"
                                    << "#000000" << 21.0;
    QTest::newRow("same colour") << "#777777"
                                 << "#777777" << 1.0;
    QTest::newRow("either order") << "#000000"
                                  << "#ffffff" << 21.0;
    // The guidelines' own figures: #767676 on white is the lightest grey at 4.5:1.
    QTest::newRow("grey at the bound") << "#767676"
                                       << "#ffffff" << 4.54;
    QTest::newRow("grey below") << "#777777"
                                << "#ffffff" << 4.48;
    QTest::newRow("yellow on white") << "#ffff00"
                                     << "#ffffff" << 1.07;
    QTest::newRow("blue on black") << "#0000ff"
                                   << "#000000" << 2.44;
}

void TestPreferencesFile::contrast_ratio()
{
    QFETCH(QString, text);
    QFETCH(QString, box);
    QFETCH(double, ratio);
    const double got = preferences_keys::contrast_ratio(rgb(text), rgb(box));
    // The table's figures have two decimals, so the tolerance covers their rounding and still
    // keeps 4.48 and 4.54 apart, which lie on either side of 4.5.
    QVERIFY2(qAbs(got - ratio) < 0.01, qPrintable(QString::number(got)));
}

// The guiless main creates a QCoreApplication, so the test needs no display. The .moc below is
// included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPreferencesFile)
#include "test_preferences_file.moc"
