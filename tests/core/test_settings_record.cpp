// The settings table and the record built on it: defaults, conversions, the
// records the window writes, the dialog record, and the store on disk.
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

QStringList names_of(const Value& object)
{
    QStringList names;
    for (const auto& member : object.members())
        names << member.first;
    return names;
}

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
    StdoutToFile() : file(dir.filePath("stdout"))
    {
        std::fflush(stdout);
        saved = dup(1);
        const int fd = open(qPrintable(file), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        close(fd);
    }
    ~StdoutToFile() { restore(); }
    QString text()
    {
        restore();
        return QString::fromUtf8(read_bytes(file));
    }

private:
    void restore()
    {
        std::fflush(stdout);
        if (saved >= 0) {
            dup2(saved, 1);
            close(saved);
            saved = -1;
        }
    }
    QTemporaryDir dir;
    QString file;
    int saved = -1;
};

record::State sample_state()
{
    record::State s;
    s.bible_version = "KJV";
    s.font = "Georgia";
    s.update_interval = "1 hour";
    s.auto_update_enabled = false;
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

class TestSettingsRecord : public QObject {
    Q_OBJECT

private slots:
    void table_lists_the_file_in_order()
    {
        QStringList names;
        for (const Key& key : SETTINGS_KEYS)
            names << key.key();
        QCOMPARE(names, FILE_ORDER);
        // The dialog edits the first ten.
        QCOMPARE(dialog_keys(), FILE_ORDER.mid(0, 10));
        QCOMPARE(find("overlay_opacity")->kind, Kind::Percent);
        QVERIFY(find("extra") == nullptr);
    }

    void default_and_preset_records()
    {
        QCOMPARE(settings_file::serialize(record::defaults()), default_settings_bytes("UKJV"));
        // The bundle's preset differs in the translation alone.
        QCOMPARE(settings_file::serialize(record::preset()), default_settings_bytes("KJV"));
        QCOMPARE(QString(FALLBACK_BIBLE_VERSION), QString("WEB"));
    }

    void default_state_is_the_default_record()
    {
        record::State s;
        s.geometry = QRect(1, 2, 3, 4);
        Value expected = record::defaults();
        expected.set("window_geometry", record::geometry_value(QRect(1, 2, 3, 4)));
        QCOMPARE(record::snapshot(s), expected);
    }

    void overlaid_fills_defaults_and_carries_extras()
    {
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
        QCOMPARE(record::text_or_default(r, DEFAULT_FONT),
                 font == "<none>" ? QString("Trebuchet MS") : font);
        QCOMPARE(record::flag(r, CONTROL_BAR_VISIBLE), bar);
        QCOMPARE(record::name(r, LAST_WALLPAPER).value_or("<none>"), wallpaper);
    }

    void percent_conversion_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("opacity");
        QTest::newRow("absent") << QByteArray() << 70;
        QTest::newRow("integer") << QByteArray("80") << 80;
        QTest::newRow("percent text") << QByteArray("\"80%\"") << 80;
        QTest::newRow("spaces and sign") << QByteArray("\" -12% \"") << -12;
        QTest::newRow("real") << QByteArray("80.0") << 70;
        QTest::newRow("out of range kept") << QByteArray("150") << 150;
        QTest::newRow("garbage") << QByteArray("\"lots\"") << 70;
        QTest::newRow("boolean") << QByteArray("true") << 70;
        QTest::newRow("digits outside the BMP")
            << QByteArray("\"\\ud835\\udfd6\\ud835\\udfce%\"") << 80;
        QTest::newRow("beyond 32 bits saturates") << QByteArray("10000000000") << 2147483647;
        QTest::newRow("below 32 bits saturates") << QByteArray("-10000000000") << -2147483647 - 1;
        QTest::newRow("beyond 63 bits saturates")
            << QByteArray("18446744073709551615") << 2147483647;
        QTest::newRow("long digit text saturates") << QByteArray("\"99999999999%\"") << 2147483647;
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
        QTest::newRow("no height from the current one")
            << QByteArray(R"({"x": 40, "y": 50, "width": 900})") << true << QRect(40, 50, 900, 650);
        QTest::newRow("reals, texts, booleans")
            << QByteArray(R"({"x": 100.9, "y": " 7 ", "width": true, "height": false})") << true
            << QRect(100, 7, 1, 0);
        QTest::newRow("a text that is no integer")
            << QByteArray(R"({"x": "12.5", "y": 50})") << false << QRect();
        QTest::newRow("a null member") << QByteArray(R"({"x": null})") << false << QRect();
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
        if (converts)
            QCOMPARE(QRect(g->x, g->y, g->width, g->height), expected);
    }

    void geometry_keeps_numbers_no_rectangle_could()
    {
        const Value r = parsed(R"({"window_geometry": {"x": -2147483648, "y": 0,
            "width": -2147483648, "height": 2147483647}})");
        const auto g = record::geometry(r, WINDOW_GEOMETRY, QRect());
        QVERIFY(g.has_value());
        QVERIFY(*g == (record::Geometry{-2147483647 - 1, 0, -2147483647 - 1, 2147483647}));
    }

    void snapshot_takes_every_member_from_the_state()
    {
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
        QTest::newRow("into a file")
            << QByteArray(R"({"extra": 1, "default_font": "Verdana", "last_wallpaper": null})")
            << QByteArray(
                   R"({"extra": 1, "default_font": "Georgia", "last_wallpaper": "bg_a.jpeg",)"
                   R"( "overlay_opacity": 90, "window_transparent": true,)"
                   R"( "window_geometry": {"x": 12, "y": 34, "width": 900, "height": 700}})");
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
        const Value existing_value = existing.startsWith('{') ? parsed(existing) : Value::array();
        const Value r = record::merged(
            existing_value, parsed(R"({"default_font": "Georgia", "overlay_opacity": 90})"),
            sample_state());
        QCOMPARE(settings_file::serialize(r), settings_file::serialize(parsed(expected)));
    }

    void dialog_record_round_trip()
    {
        const QVariantMap r = record::dialog_record(sample_state());
        QCOMPARE(r.size(), 10);
        QCOMPARE(r.value("default_bible_version"), QVariant(QString("KJV")));
        QCOMPARE(r.value("overlay_opacity"), QVariant(150));
        QCOMPARE(r.value("overlay_opacity").typeId(), int(QMetaType::Int));
        QCOMPARE(r.value("minimize_to_tray_on_close"), QVariant(true));
        QCOMPARE(r.value("logo_image_path").toString(), QString::fromUtf8("/tmp/lögö.png"));
        QVERIFY(!r.contains("window_transparent"));

        // Back as file values, in the table's order, with their types.
        QVariantMap shuffled = r;
        shuffled.remove("logo_position");
        const Value back = record::from_dialog(shuffled);
        QCOMPARE(names_of(back), dialog_keys().mid(0, 9));
        QCOMPARE(back.find("overlay_opacity")->type(), Value::Type::Int);
        QCOMPARE(back.find("auto_update_enabled")->type(), Value::Type::Bool);
        QCOMPARE(back.find("default_font")->as_string(), QString("Georgia"));
    }

    void dialog_members_fall_back_to_defaults()
    {
        const QVariantMap none;
        QCOMPARE(record::dialog_text(none, DEFAULT_IMAGE_FORMAT), QString("png"));
        QCOMPARE(record::dialog_text(none, DEFAULT_SCREENSHOT_RESOLUTION),
                 QString("1024x768 (XGA)"));
        QCOMPARE(record::dialog_text(none, LOGO_POSITION), QString("Bottom Right"));
        QCOMPARE(record::dialog_flag(none, AUTO_UPDATE_ENABLED), true);
        QCOMPARE(record::dialog_flag(none, MINIMIZE_TO_TRAY_ON_CLOSE), false);
        QCOMPARE(record::dialog_percent(none, OVERLAY_OPACITY), 70);
        const QVariantMap given = {{"overlay_opacity", 60}, {"default_image_format", "jpg"}};
        QCOMPARE(record::dialog_percent(given, OVERLAY_OPACITY), 60);
        QCOMPARE(record::dialog_text(given, DEFAULT_IMAGE_FORMAT), QString("jpg"));
    }

    // ---- The store on disk

    void missing_file_is_created_with_the_defaults()
    {
        QTemporaryDir dir;
        record::Store store(dir.filePath("settings.json"));
        record::State now;
        now.geometry = QRect(5, 6, 800, 650);
        StdoutToFile out;
        const Value loaded = store.load(now);
        QCOMPARE(out.text(), QString());
        QCOMPARE(loaded, record::defaults());
        QCOMPARE(read_bytes(store.path()), default_settings_bytes("UKJV", QRect(5, 6, 800, 650)));
    }

    void unusable_file_gives_defaults_and_one_line_data()
    {
        QTest::addColumn<QByteArray>("bytes");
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
        QVERIFY2(printed.startsWith("Error loading settings: ") && printed.count('\n') == 1,
                 qPrintable(printed));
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
        QCOMPARE(read_bytes(store.path()), QByteArray(R"({"default_font": "Georgia"})"));
    }

    void paused_store_writes_nothing()
    {
        QTemporaryDir dir;
        record::Store store(dir.filePath("settings.json"));
        store.pause_writes(true);
        QVERIFY(store.writes_paused());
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
        store.save_merged(parsed(R"({"default_font": "Georgia"})"), sample_state());
        const Value written = parsed(read_bytes(store.path()));
        QCOMPARE(names_of(written), (QStringList{"extra", "default_font", "window_transparent",
                                                 "window_geometry", "last_wallpaper"}));
        QCOMPARE(written.find("default_font")->as_string(), QString("Georgia"));
    }

    void failed_write_prints_the_reason()
    {
        QTemporaryDir dir;
        record::Store store(dir.filePath("missing/settings.json"));
        StdoutToFile out;
        store.save_snapshot(record::State());
        const QString printed = out.text();
        QVERIFY2(printed.startsWith("Error saving settings: ") && printed.size() > 24,
                 qPrintable(printed));
        QVERIFY(!QFile::exists(store.path()));
    }
};

QTEST_GUILESS_MAIN(TestSettingsRecord)
#include "test_settings_record.moc"
