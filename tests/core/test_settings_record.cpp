// The settings table and the record built on it: defaults, conversions, the
// State each member has its place in, the records the window writes, and the
// store on disk.
#include "core/settings_keys.h"
#include "core/settings_record.h"
#include "tests/common/default_settings.h"
#include "tests/common/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using settings_file::Value;
using namespace settings_keys;
namespace record = settings_record;

namespace {

// The members of the file, in the order it is written.
const QStringList FILE_ORDER = {"default_bible_version",   "default_font",
                                "default_update_interval", "auto_update_enabled",
                                "overlay_opacity",         "minimize_to_tray_on_close",
                                "default_image_format",    "default_screenshot_resolution",
                                "logo_image_path",         "logo_position",
                                "window_transparent",      "window_geometry",
                                "last_wallpaper",          "control_bar_visible"};

// Names come out in the order the object holds them, so comparing the result with FILE_ORDER
// checks order as well as presence, and a surplus member fails the comparison too.
QStringList names_of(const Value& object)
{
    QStringList names;
    for (const auto& member : object.members())
        names << member.first;
    return names;
}

// Unparsable JSON prints a warning and does not stop the test: the caller goes on with whatever
// value the result carries. A failed comparison right after this warning points at the fixture
// first.
Value parsed(const QByteArray& json)
{
    const settings_file::ReadResult r = settings_file::parse(json);
    if (r.status != settings_file::ReadResult::Status::Ok)
        qWarning("fixture does not parse: %s", json.constData());
    return r.value;
}

// What the code under test prints to standard output while it lives.
class StdoutToFile {
public:
    // The redirection works on descriptor 1 rather than on a C++ stream, so output is caught
    // whichever library writes it.
    StdoutToFile() : file(dir.filePath("stdout"))
    {
        // Text buffered before the capture has to leave through the old descriptor first;
        // otherwise it would turn up in the file and be taken for output of the code under test.
        std::fflush(stdout);
        // This duplicate is the one way back to the real standard output once descriptor 1 is
        // replaced.
        saved = dup(1);
        const int fd = open(qPrintable(file), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Descriptor 1 now refers to the file by itself, so the descriptor from open() can be
        // closed at once.
        dup2(fd, 1);
        close(fd);
    }
    // A failing QCOMPARE or QVERIFY returns from the test early, before text() may have run.
    // Restoring here keeps the redirection from leaking into the tests that follow.
    ~StdoutToFile() { restore(); }
    // Asking for the text ends the capture. The restore has to come before the read, since its
    // flush is what pushes still buffered output into the file.
    QString text()
    {
        restore();
        return QString::fromUtf8(read_bytes(file));
    }

private:
    void restore()
    {
        // Flushed while descriptor 1 is still the file, so the last captured text lands there and
        // not on the real output.
        std::fflush(stdout);
        if (saved >= 0) {
            dup2(saved, 1);
            close(saved);
            // The -1 marks the capture as ended: the destructor's call after text() then flushes
            // and leaves the descriptors alone.
            saved = -1;
        }
    }
    // Must stay declared before `file`, whose initializer calls dir.filePath(); members are built
    // in declaration order.
    QTemporaryDir dir;
    QString file;
    int saved = -1;
};

// Values here are meant to be told apart from those of a default State.
// take_dialog_members_leaves_the_rest relies on it for transparency, wallpaper and control bar: if
// one matched the default, it would look copied when it was not.
record::State sample_state()
{
    record::State s;
    s.bible_version = "KJV";
    s.font = "Georgia";
    s.update_interval = "1 hour";
    s.auto_update_enabled = false;
    // Above 100 on purpose: the snapshot and read tests show that the number passes through
    // without being clamped.
    s.overlay_opacity = 150;
    s.minimize_to_tray_on_close = true;
    s.image_format = "jpg";
    s.screenshot_resolution = "1280x720 (HD)";
    s.logo_image_path = QString::fromUtf8("/tmp/lögö.png");
    s.logo_position = "Center";
    s.is_transparent = true;
    s.geometry = QRect(12, 34, 900, 700);
    s.current_wallpaper = "bg_a.jpeg";
    s.control_bar_visible = false;
    return s;
}

}  // namespace

// QtTest runs each private slot as a test. A slot ending in _data is not a test itself: it fills
// the rows for the slot of the same name without the suffix, so the two must be renamed together.
class TestSettingsRecord : public QObject {
    Q_OBJECT

private slots:
    void table_lists_the_file_in_order()
    {
        // Names are gathered by walking the table itself, so moving a row in SETTINGS_KEYS breaks
        // this comparison, just as it would change the written file.
        QStringList names;
        for (const Key& key : SETTINGS_KEYS)
            names << key.key();
        QCOMPARE(names, FILE_ORDER);
        // The dialog edits the first ten.
        QCOMPARE(dialog_keys(), FILE_ORDER.mid(0, 10));
        // A lookup yields a pointer to the table's row, and null for a name the table does not
        // hold, such as "extra".
        QCOMPARE(find("overlay_opacity")->kind, Kind::Percent);
        QVERIFY(find("extra") == nullptr);
    }

    void default_and_preset_records()
    {
        // Serialized bytes are compared instead of values, so member order and layout are pinned
        // along with the defaults.
        QCOMPARE(settings_file::serialize(record::defaults()), default_settings_bytes("UKJV"));
        // The bundle's preset differs in the translation alone.
        QCOMPARE(settings_file::serialize(record::preset()), default_settings_bytes("KJV"));
        // The fallback is a third translation, distinct from the UKJV of the defaults and the KJV
        // of the preset.
        QCOMPARE(QString(FALLBACK_BIBLE_VERSION), QString("WEB"));
    }

    void default_state_is_the_default_record()
    {
        record::State s;
        s.geometry = QRect(1, 2, 3, 4);
        // The default record holds null for the geometry, while a snapshot writes the state's
        // rectangle. That one member is replaced before the comparison; the others must agree
        // between State and table as they are.
        Value expected = record::defaults();
        expected.set("window_geometry", record::geometry_value(QRect(1, 2, 3, 4)));
        QCOMPARE(record::snapshot(s), expected);
    }

    void overlaid_fills_defaults_and_carries_extras()
    {
        // "extra" comes first in the input but last in the result: the table's members take their
        // fixed order and unknown ones follow. The font is taken from the input, the translation
        // from the defaults, and the geometry stays null.
        const Value r = record::overlaid(parsed(R"({"extra": [1], "default_font": "Georgia"})"));
        QCOMPARE(names_of(r), FILE_ORDER + QStringList{"extra"});
        QCOMPARE(r.find("default_font")->as_string(), QString("Georgia"));
        QCOMPARE(r.find("default_bible_version")->as_string(), QString("UKJV"));
        QVERIFY(r.find("window_geometry")->is_null());
    }

    void text_flag_and_name_conversions_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("font");  // "<none>" when not a text
        QTest::addColumn<bool>("bar");
        QTest::addColumn<QString>("wallpaper");
        QTest::newRow("as written")
            << QByteArray(R"({"default_font": "Georgia", "control_bar_visible": false,
            "last_wallpaper": "bg_a.jpeg"})")
            << "Georgia" << false << "bg_a.jpeg";
        QTest::newRow("absent") << QByteArray("{}") << "<none>" << true << "<none>";
        // A value of the wrong type counts as absent. The text "no" does not switch the bar off:
        // the flag falls back to its default, true.
        QTest::newRow("other types")
            << QByteArray(R"({"default_font": 5, "control_bar_visible": "no",
            "last_wallpaper": 3})")
            << "<none>" << true << "<none>";
        QTest::newRow("null") << QByteArray(R"({"default_font": null, "control_bar_visible": null,
            "last_wallpaper": null})")
                              << "<none>" << true << "<none>";
    }

    void text_flag_and_name_conversions()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, font);
        QFETCH(bool, bar);
        QFETCH(QString, wallpaper);
        const Value r = parsed(stored);
        QCOMPARE(record::text(r, DEFAULT_FONT).value_or("<none>"), font);
        // The same unusable member gives the table's default font instead of nothing, so the two
        // functions are checked against each other on each row.
        QCOMPARE(record::text_or_default(r, DEFAULT_FONT),
                 font == "<none>" ? QString("Trebuchet MS") : font);
        QCOMPARE(record::flag(r, CONTROL_BAR_VISIBLE), bar);
        QCOMPARE(record::name(r, LAST_WALLPAPER).value_or("<none>"), wallpaper);
    }

    // 70 is the default, so a row expecting 70 means that the stored value was refused. The
    // accepted forms are integers and texts of an integer, with optional spaces, sign and percent
    // mark.
    void percent_conversion_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("opacity");
        // Empty bytes mean no member at all; the test then parses "{}" instead of building an
        // object around them.
        QTest::newRow("absent") << QByteArray() << 70;
        QTest::newRow("integer") << QByteArray("80") << 80;
        QTest::newRow("percent text") << QByteArray("\"80%\"") << 80;
        QTest::newRow("spaces and sign") << QByteArray("\" -12% \"") << -12;
        // A real is refused even when its value is whole: 80.0 gives the default 70, not 80.
        QTest::newRow("real") << QByteArray("80.0") << 70;
        QTest::newRow("out of range kept") << QByteArray("150") << 150;
        QTest::newRow("garbage") << QByteArray("\"lots\"") << 70;
        QTest::newRow("boolean") << QByteArray("true") << 70;
        QTest::newRow("digits outside the BMP")
            << QByteArray("\"\\ud835\\udfd6\\ud835\\udfce%\"") << 80;
        QTest::newRow("beyond 32 bits saturates") << QByteArray("10000000000") << 2147483647;
        // Spelled as a subtraction because 2147483648 does not fit an int, so the negated literal
        // would not have type int.
        QTest::newRow("below 32 bits saturates") << QByteArray("-10000000000") << -2147483647 - 1;
        // This is 2^64 - 1, too large even for a signed 64-bit integer, and it must saturate like
        // the smaller overflow above rather than wrap to -1.
        QTest::newRow("beyond 63 bits saturates")
            << QByteArray("18446744073709551615") << 2147483647;
        QTest::newRow("long digit text saturates") << QByteArray("\"99999999999%\"") << 2147483647;
        // Saturation applies to texts that are integers throughout. The trailing x makes this one
        // unusable, so it gives the default and not the maximum.
        QTest::newRow("long text that is no integer") << QByteArray("\"99999999999x\"") << 70;
        QTest::newRow("overflowing real") << QByteArray("1e400") << 70;
    }

    void percent_conversion()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, opacity);
        const Value r =
            parsed(stored.isEmpty() ? QByteArray("{}") : "{\"overlay_opacity\": " + stored + "}");
        QCOMPARE(record::percent(r, OVERLAY_OPACITY), opacity);
    }

    void geometry_conversion_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("complete") << QByteArray(
                                         R"({"x": 40, "y": 50, "width": 900, "height": 700})")
                                  << true << QRect(40, 50, 900, 700);
        // The test passes QRect(1, 2, 800, 650) as the current geometry, so the absent height
        // becomes 650 while the three stored numbers are kept.
        QTest::newRow("no height from the current one")
            << QByteArray(R"({"x": 40, "y": 50, "width": 900})") << true << QRect(40, 50, 900, 650);
        // Geometry is more lenient than opacity: 100.9 is cut to 100, " 7 " is trimmed to 7, and
        // true and false count as 1 and 0.
        QTest::newRow("reals, texts, booleans")
            << QByteArray(R"({"x": 100.9, "y": " 7 ", "width": true, "height": false})") << true
            << QRect(100, 7, 1, 0);
        // One bad member refuses the whole rectangle, even with a good y beside it. The text
        // "12.5" fails although a real 12.5 would be cut to 12.
        QTest::newRow("a text that is no integer")
            << QByteArray(R"({"x": "12.5", "y": 50})") << false << QRect();
        // Null is not the same as absent: an absent member is filled from the current geometry, a
        // null one makes the conversion fail.
        QTest::newRow("a null member") << QByteArray(R"({"x": null})") << false << QRect();
        // Out of range fails here, whereas an opacity beyond 32 bits saturates.
        QTest::newRow("beyond 32 bits") << QByteArray(R"({"x": 1e10})") << false << QRect();
        QTest::newRow("an infinity") << QByteArray(R"({"x": 1e309})") << false << QRect();
        QTest::newRow("not an object") << QByteArray("[1, 2, 3, 4]") << false << QRect();
        QTest::newRow("null") << QByteArray("null") << false << QRect();
    }

    void geometry_conversion()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, converts);
        QFETCH(QRect, expected);
        const Value r = parsed("{\"window_geometry\": " + stored + "}");
        const auto g = record::geometry(r, WINDOW_GEOMETRY, QRect(1, 2, 800, 650));
        QCOMPARE(g.has_value(), converts);
        // The optional may be read only when it holds a value; for refused rows the has_value()
        // check above is the whole test.
        if (converts)
            QCOMPARE(QRect(g->x, g->y, g->width, g->height), expected);
    }

    void geometry_keeps_numbers_no_rectangle_could()
    {
        // QRect stores its corners, with right = x + width - 1. Here that is -2147483648 -
        // 2147483648 - 1, far below the 32-bit range, so the conversion returns four separate ints
        // in a Geometry and leaves rectangles to the caller.
        const Value r = parsed(R"({"window_geometry": {"x": -2147483648, "y": 0,
            "width": -2147483648, "height": 2147483647}})");
        const auto g = record::geometry(r, WINDOW_GEOMETRY, QRect());
        QVERIFY(g.has_value());
        QVERIFY(*g == (record::Geometry{-2147483647 - 1, 0, -2147483647 - 1, 2147483647}));
    }

    void snapshot_takes_every_member_from_the_state()
    {
        // The full text is spelled out so that two-space indentation, member order, escapes and
        // the absence of a final newline are all fixed. Opacity is written as a number without a
        // percent sign.
        const QByteArray expected = "{\n"
                                    "  \"default_bible_version\": \"KJV\",\n"
                                    "  \"default_font\": \"Georgia\",\n"
                                    "  \"default_update_interval\": \"1 hour\",\n"
                                    "  \"auto_update_enabled\": false,\n"
                                    "  \"overlay_opacity\": 150,\n"
                                    "  \"minimize_to_tray_on_close\": true,\n"
                                    "  \"default_image_format\": \"jpg\",\n"
                                    "  \"default_screenshot_resolution\": \"1280x720 (HD)\",\n"
                                    "  \"logo_image_path\": \"/tmp/l\\u00f6g\\u00f6.png\",\n"
                                    "  \"logo_position\": \"Center\",\n"
                                    "  \"window_transparent\": true,\n"
                                    "  \"window_geometry\": {\n"
                                    "    \"x\": 12,\n"
                                    "    \"y\": 34,\n"
                                    "    \"width\": 900,\n"
                                    "    \"height\": 700\n"
                                    "  },\n"
                                    "  \"last_wallpaper\": \"bg_a.jpeg\",\n"
                                    "  \"control_bar_visible\": false\n"
                                    "}";
        QCOMPARE(settings_file::serialize(record::snapshot(sample_state())), expected);
    }

    void merged_keeps_places_and_refreshes_the_window_members_data()
    {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<QByteArray>("expected");
        // Members already in the file keep their positions and take new values: the font from the
        // given values, the null wallpaper from the state. Missing ones are appended, given values
        // first and window members after. control_bar_visible is not among the members added.
        QTest::newRow("into a file")
            << QByteArray(R"({"extra": 1, "default_font": "Verdana", "last_wallpaper": null})")
            << QByteArray(
                   R"({"extra": 1, "default_font": "Georgia", "last_wallpaper": "bg_a.jpeg",)"
                   R"( "overlay_opacity": 90, "window_transparent": true,)"
                   R"( "window_geometry": {"x": 12, "y": 34, "width": 900, "height": 700}})");
        // An existing value that is not an object contributes nothing, so the result starts with
        // the given values.
        QTest::newRow("no usable file")
            << QByteArray("[1]")
            << QByteArray(R"({"default_font": "Georgia", "overlay_opacity": 90,)"
                          R"( "window_transparent": true,)"
                          R"( "window_geometry": {"x": 12, "y": 34, "width": 900, "height": 700},)"
                          R"( "last_wallpaper": "bg_a.jpeg"})");
    }

    void merged_keeps_places_and_refreshes_the_window_members()
    {
        QFETCH(QByteArray, existing);
        QFETCH(QByteArray, expected);
        // A fixture that does not start with a brace is not parsed; an empty array stands in as
        // the value that is not an object.
        const Value existing_value = existing.startsWith('{') ? parsed(existing) : Value::array();
        const Value r = record::merged(
            existing_value, parsed(R"({"default_font": "Georgia", "overlay_opacity": 90})"),
            sample_state());
        // The expected text is parsed and serialized again, so its spacing does not matter while
        // its member order still does.
        QCOMPARE(settings_file::serialize(r), settings_file::serialize(parsed(expected)));
    }

    void every_member_has_its_place_in_the_state()
    {
        // Changing one member is seen by the comparison, and copying that
        // member alone makes the two equal again.
        for (const Key& key : SETTINGS_KEYS) {
            record::State a;
            record::State b;
            // A key's kind decides which of its member pointers applies. Each case has to leave b
            // different from a default State, so a new kind needs a case here with such a change.
            switch (key.kind) {
            case Kind::Text: b.*key.text_field += "x"; break;
            case Kind::Flag: b.*key.flag_field = !(b.*key.flag_field); break;
            case Kind::Percent: b.*key.percent_field += 1; break;
            case Kind::Geometry: b.*key.geometry_field = QRect(1, 2, 3, 4); break;
            case Kind::Name: b.*key.name_field = "bg_x.jpeg"; break;
            }
            QVERIFY2(a != b, key.name);
            // Checked apart from the whole comparison: a key pointing at the wrong field would let
            // State's own operator notice the change while same_member misses it.
            QVERIFY2(!same_member(key, a, b), key.name);
            copy_member(key, a, b);
            QVERIFY2(a == b, key.name);
        }
    }

    void dialog_members_in_table_order()
    {
        const Value r = record::dialog_members(sample_state());
        QCOMPARE(names_of(r), dialog_keys());
        QCOMPARE(r.find("default_bible_version")->as_string(), QString("KJV"));
        // The type is checked besides the number, because a text such as "150%" would also read
        // back as an opacity.
        QCOMPARE(r.find("overlay_opacity")->type(), Value::Type::Int);
        QCOMPARE(r.find("overlay_opacity")->as_int(), int64_t(150));
        QCOMPARE(r.find("auto_update_enabled")->type(), Value::Type::Bool);
        QCOMPARE(r.find("minimize_to_tray_on_close")->as_bool(), true);
        QCOMPARE(r.find("logo_image_path")->as_string(), QString::fromUtf8("/tmp/lögö.png"));
        // Window members must stay out, since this record is what a merge takes as the dialog's
        // values.
        QVERIFY(!r.find("window_transparent"));
    }

    void take_dialog_members_leaves_the_rest()
    {
        record::State to;
        // This rectangle differs from both the default and the sample, so finding it unchanged at
        // the end proves that the geometry was neither copied nor reset.
        to.geometry = QRect(5, 6, 7, 8);
        take_dialog_members(to, sample_state());
        for (const Key& key : SETTINGS_KEYS) {
            // Works in both directions: dialog members must now equal the sample, and the others
            // must still differ from it.
            const bool taken = same_member(key, to, sample_state());
            QVERIFY2(taken == key.in_dialog(), key.name);
        }
        QCOMPARE(to.geometry, QRect(5, 6, 7, 8));
        QCOMPARE(to.control_bar_visible, true);
    }

    void read_takes_what_each_kind_reads()
    {
        // Everything a snapshot holds but the geometry, which the window fits first.
        record::State back = record::read(record::snapshot(sample_state()), record::State());
        // read() leaves the geometry at the base's value, here the null rectangle, so it is filled
        // in by hand before the whole states are compared.
        QCOMPARE(back.geometry, QRect());
        back.geometry = sample_state().geometry;
        QVERIFY(back == sample_state());

        // Members of another type keep the base's value; a name that is no
        // text is none.
        const record::State kept = record::read(
            parsed(R"({"default_font": 5, "auto_update_enabled": "no", "overlay_opacity": "lots",
                "logo_position": null, "last_wallpaper": 3, "extra": true})"),
            sample_state());
        QCOMPARE(kept.font, QString("Georgia"));
        QCOMPARE(kept.auto_update_enabled, false);
        QCOMPARE(kept.overlay_opacity, 150);
        QCOMPARE(kept.logo_position, QString("Center"));
        // The base had "bg_a.jpeg", yet the stored 3 clears it. Other kinds keep the base's value
        // on a wrong type, as the null logo_position does with "Center".
        QVERIFY(!kept.current_wallpaper);

        const record::State percent =
            record::read(parsed(R"({"overlay_opacity": " 80% "})"), record::State());
        QCOMPARE(percent.overlay_opacity, 80);
        // An absent member keeps the base's value for names too, so a wallpaper is cleared by a
        // present but unusable value, not by a missing one.
        QVERIFY(record::read(parsed("{}"), sample_state()) == sample_state());
    }

    void fallback_state_shows_the_fallback_translation()
    {
        // Starting from a default State shows that the fallback changes the translation and
        // nothing else.
        record::State expected;
        expected.bible_version = "WEB";
        QVERIFY(fallback_state() == expected);
    }

    // ---- The store on disk

    void missing_file_is_created_with_the_defaults()
    {
        QTemporaryDir dir;
        record::Store store(dir.filePath("settings.json"));
        record::State now;
        // The current geometry goes into the newly created file but not into the returned record,
        // which still equals defaults() with its null geometry.
        now.geometry = QRect(5, 6, 800, 650);
        StdoutToFile out;
        const Value loaded = store.load(now);
        // A missing file is a normal first start, so nothing may be printed, unlike for a file
        // that cannot be used.
        QCOMPARE(out.text(), QString());
        QCOMPARE(loaded, record::defaults());
        QCOMPARE(read_bytes(store.path()), default_settings_bytes("UKJV", QRect(5, 6, 800, 650)));
    }

    void unusable_file_gives_defaults_and_one_line_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The JSON after the mark is valid, but the file is refused as a whole: the font Georgia
        // must not reach the result.
        QTest::newRow("byte-order mark")
            << QByteArray("\xEF\xBB\xBF{\"default_font\": \"Georgia\"}");
        QTest::newRow("invalid utf-8") << QByteArray("{\"default_font\": \"Geor\xFFgia\"}");
        QTest::newRow("not an object") << QByteArray("[1, 2]");
        QTest::newRow("broken") << QByteArray("{\"default_font\": ");
    }

    void unusable_file_gives_defaults_and_one_line()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        record::Store store(dir.filePath("settings.json"));
        QFile f(store.path());
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        StdoutToFile out;
        QCOMPARE(store.load(record::State()), record::defaults());
        const QString printed = out.text();
        // Counting newlines rejects a second message as well as a missing line end.
        QVERIFY2(printed.startsWith("Error loading settings: ") && printed.count('\n') == 1,
                 qPrintable(printed));
        // Loading must not replace a file it could not use, so the user's bytes remain there to be
        // repaired.
        QCOMPARE(read_bytes(store.path()), bytes);
    }

    void existing_file_is_overlaid()
    {
        QTemporaryDir dir;
        record::Store store(dir.filePath("settings.json"));
        QFile f(store.path());
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(R"({"default_font": "Georgia"})") > 0);
        f.close();
        const Value loaded = store.load(record::State());
        QCOMPARE(loaded.find("default_font")->as_string(), QString("Georgia"));
        QCOMPARE(names_of(loaded), FILE_ORDER);
        // The missing members are filled in the returned value alone; loading a usable file does
        // not write it back.
        QCOMPARE(read_bytes(store.path()), QByteArray(R"({"default_font": "Georgia"})"));
    }

    void paused_store_writes_nothing()
    {
        QTemporaryDir dir;
        record::Store store(dir.filePath("settings.json"));
        store.pause_writes(true);
        QVERIFY(store.writes_paused());
        // Both ways of saving have to honour the pause. With no file there beforehand, its absence
        // afterwards shows that neither wrote.
        store.save_snapshot(sample_state());
        store.save_merged(record::defaults(), sample_state());
        QVERIFY(!QFile::exists(store.path()));
        store.pause_writes(false);
        store.save_snapshot(sample_state());
        QCOMPARE(read_bytes(store.path()),
                 settings_file::serialize(record::snapshot(sample_state())));
    }

    void merge_write_reads_the_file_first()
    {
        QTemporaryDir dir;
        record::Store store(dir.filePath("settings.json"));
        QFile f(store.path());
        QVERIFY(f.open(QIODevice::WriteOnly) &&
                f.write(R"({"extra": [1, 2.5], "default_font": "Verdana"})") > 0);
        f.close();
        // The file's members come first and in place, "extra" included, and the font is replaced.
        // Only the window members are added, because the given values hold nothing but the font.
        store.save_merged(parsed(R"({"default_font": "Georgia"})"), sample_state());
        const Value written = parsed(read_bytes(store.path()));
        QCOMPARE(names_of(written), (QStringList{"extra", "default_font", "window_transparent",
                                                 "window_geometry", "last_wallpaper"}));
        QCOMPARE(written.find("default_font")->as_string(), QString("Georgia"));
    }

    // A durable save replaces the file by a rename, so its inode tells a write.
    void file_holding_the_bytes_is_left_alone()
    {
        QTemporaryDir dir;
        record::Store store(dir.filePath("settings.json"));
        // Zero stands for a failed stat(), so the first result is checked against it before it is
        // used as a reference.
        const auto inode = [&store] {
            struct stat st {};
            return stat(QFile::encodeName(store.path()).constData(), &st) == 0 ? st.st_ino
                                                                               : ino_t(0);
        };
        store.save_snapshot(sample_state());
        const ino_t first = inode();
        QVERIFY(first != 0);
        // Held open, the first file's inode cannot be handed to a later one.
        QFile held(store.path());
        QVERIFY(held.open(QIODevice::ReadOnly));
        store.save_snapshot(sample_state());
        QCOMPARE(inode(), first);
        // Merging the same state over its own snapshot changes no value and no position, so the
        // bytes match and this path must skip the write too.
        store.save_merged(record::dialog_members(sample_state()), sample_state());
        QCOMPARE(inode(), first);

        record::State changed = sample_state();
        changed.font = "Verdana";
        store.save_snapshot(changed);
        QVERIFY(inode() != first);
        QCOMPARE(read_bytes(store.path()), settings_file::serialize(record::snapshot(changed)));

        // Bytes that differ only in layout are the user's own: written over.
        QFile f(store.path());
        // Takes two spaces off each indented line: members go from two to none, those of the
        // geometry from four to two. The JSON stays valid with the same values, so a comparison of
        // values instead of bytes would wrongly skip the next save.
        const QByteArray compact = QByteArray(read_bytes(store.path())).replace("\n  ", "\n");
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(compact) > 0);
        f.close();
        store.save_snapshot(changed);
        QCOMPARE(read_bytes(store.path()), settings_file::serialize(record::snapshot(changed)));
    }

    void failed_write_prints_the_reason()
    {
        QTemporaryDir dir;
        // The directory "missing" is never created, which makes the save fail without depending on
        // file permissions.
        record::Store store(dir.filePath("missing/settings.json"));
        StdoutToFile out;
        store.save_snapshot(record::State());
        const QString printed = out.text();
        // The prefix has 23 characters and the line end makes 24, so a size above 24 demands at
        // least one character of an actual reason.
        QVERIFY2(printed.startsWith("Error saving settings: ") && printed.size() > 24,
                 qPrintable(printed));
        QVERIFY(!QFile::exists(store.path()));
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSettingsRecord)
#include "test_settings_record.moc"
