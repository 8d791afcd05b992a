// The application directory the build makes: everything the program reads
// from it is there, current, and usable.
#include "core/settings_keys.h"
#include "tests/common/files.h"
#include "verse/verse_api.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// The three directories come from the build as compile-time definitions, so the test looks at the
// tree it was built with, whatever directory it is started from.
const QString bundle_dir = QStringLiteral(NALEMI_BUNDLE_DIR);
const QString resources_dir = QStringLiteral(NALEMI_RESOURCES_DIR);
const QString bin_dir = QStringLiteral(NALEMI_BIN_DIR);

QStringList backgrounds()
{
    return QDir(bundle_dir).entryList({QStringLiteral("bg_*.jpeg")}, QDir::Files, QDir::Name);
}

}  // namespace

// Holds the finished bundle against its sources: programs against the build's output directory,
// shipped files against the resources, and settings against the table in the code. The tests keep
// no state between them, so any one can be run alone, but the bundle has to be built first.
class TestBundle : public QObject {
    Q_OBJECT
private slots:
    void programs_data();
    void programs();
    void shipped_files_data();
    void shipped_files();
    void artwork_data();
    void artwork();
    void translations_data();
    void translations();
    void background_pictures();
    void pictures_credited();
    void settings_file();
    void settings_preset_follows_the_table();
    void verse_list_resolves_data();
    void verse_list_resolves();
};

void TestBundle::programs_data()
{
    QTest::addColumn<QString>("name");
    // The build passes the names as one comma-separated string. Empty parts are dropped, so a
    // trailing comma does not make a row without a name.
    const QStringList built =
        QStringLiteral(NALEMI_BUNDLED_PROGRAMS).split(u',', Qt::SkipEmptyParts);
    QVERIFY(!built.isEmpty());
    for (const QString& name : built)
        QTest::newRow(qPrintable(name)) << name;
}

void TestBundle::programs()
{
    QFETCH(QString, name);
    const QFileInfo bundled(bundle_dir + u'/' + name);
    QVERIFY2(bundled.isFile(), qPrintable(bundled.filePath()));
    QVERIFY(bundled.isExecutable());
    // Comparing the bytes catches a stale copy, which would still exist and be executable.
    QCOMPARE(read_bytes(bundled.filePath()), read_bytes(bin_dir + u'/' + name));
}

void TestBundle::shipped_files_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name :
         {"messages.json", "manual.html", "manual_es.html", "readme.md", "help.txt", "eula.txt",
          "credits.txt", "nalemi_x256.ico", "nalemi_x48.ico", "nalemi.png"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestBundle::shipped_files()
{
    QFETCH(QString, name);
    const QString source = resources_dir + u'/' + name;
    // Checked first, so that a file missing from the resources is told apart from one the build
    // did not copy.
    QVERIFY2(QFileInfo::exists(source), qPrintable(source + QStringLiteral(" is missing")));
    const QByteArray shipped = read_bytes(bundle_dir + u'/' + name);
    // Without this an empty source and an empty copy would compare equal and pass.
    QVERIFY2(!shipped.isEmpty(), qPrintable(name));
    QCOMPARE(shipped, read_bytes(source));
}

void TestBundle::artwork_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("largest");
    QTest::newRow("window icon") << QStringLiteral("nalemi_x256.ico") << QSize(256, 256);
    QTest::newRow("tray icon") << QStringLiteral("nalemi_x48.ico") << QSize(48, 48);
    QTest::newRow("About picture") << QStringLiteral("nalemi.png") << QSize(256, 256);
}

void TestBundle::artwork()
{
    QFETCH(QString, name);
    QFETCH(QSize, largest);
    QImageReader reader(bundle_dir + u'/' + name);
    QSize biggest;
    int images = 0;
    // An .ico file can hold several images, and each has to decode. The body runs before
    // jumpToNextImage, so a file with a single image, such as the PNG, is read once.
    do {
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(name + u' ' + reader.errorString()));
        QVERIFY(!image.size().isEmpty());
        ++images;
        // A default QSize is -1 wide, so the first image is always taken; after that only a wider
        // one replaces it. Images of 16, 48 and 32 leave 48.
        if (image.width() > biggest.width())
            biggest = image.size();
    } while (reader.jumpToNextImage());
    QVERIFY(images >= 1);
    QCOMPARE(biggest, largest);
}

void TestBundle::translations_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"kjv.json", "kjv_strongs.json", "web.json", "spanish.json", "asv.json",
                             "ylt.json", "nheb.json"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestBundle::translations()
{
    QFETCH(QString, name);
    const QFileInfo file(bundle_dir + u'/' + name);
    QVERIFY2(file.isFile(), qPrintable(file.filePath()));
    // A file that was cut short or holds only a few verses exists as well; a full translation is
    // well over a million bytes.
    QVERIFY(file.size() > 1000000);
    // Made by the importer it ships with, so no older than it.
    QVERIFY(file.lastModified() >=
            QFileInfo(bin_dir + QStringLiteral("/nalemi-import")).lastModified());
}

void TestBundle::background_pictures()
{
    const QStringList pictures = backgrounds();
    // The names are listed on failure, which shows at once whether there are too few or too many.
    QVERIFY2(pictures.size() >= 8 && pictures.size() <= 12, qPrintable(pictures.join(u' ')));
    for (const QString& name : pictures) {
        QImageReader reader(bundle_dir + u'/' + name);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(1920, 1080));
        // Format and size can be had without decoding the picture, so the pixels are read as well.
        QVERIFY2(!reader.read().isNull(), qPrintable(name + u' ' + reader.errorString()));
    }
    // A half-made picture never stays behind.
    QVERIFY(QDir(bundle_dir).entryList({QStringLiteral("*.part.jpeg")}, QDir::Files).isEmpty());
}

void TestBundle::pictures_credited()
{
    const QString credits =
        QString::fromUtf8(read_bytes(bundle_dir + QStringLiteral("/credits.txt")));
    // An empty text would fail for each picture in turn; this reports the cause once.
    QVERIFY(!credits.isEmpty());
    // Each picture must appear in the credits under its exact file name, so adding or renaming one
    // means editing the credits too.
    for (const QString& name : backgrounds())
        QVERIFY2(credits.contains(name),
                 qPrintable(name + QStringLiteral(" is not in credits.txt")));
}

void TestBundle::settings_file()
{
    QJsonParseError error;
    const QJsonDocument doc =
        QJsonDocument::fromJson(read_bytes(bundle_dir + QStringLiteral("/settings.json")), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QVERIFY(doc.isObject());
    // The stored default translation has no free source; the bundle selects one it has.
    const QString version = doc.object().value(QStringLiteral("default_bible_version")).toString();
    QVERIFY(!version.isEmpty());
    // The setting holds a version name, not a file name; version_file_base makes the step from one
    // to the other, and the resulting file must lie beside the settings.
    QVERIFY2(QFileInfo::exists(bundle_dir + u'/' + verse::version_file_base(version) +
                               QStringLiteral(".json")),
             qPrintable(version));
}

// The preset the bundle and the package start from: every member of the
// settings table, in its order, at its default, but for a translation that ships.
void TestBundle::settings_preset_follows_the_table()
{
    const QByteArray bytes = read_bytes(QStringLiteral(NALEMI_SETTINGS_PRESET));
    QJsonParseError error;
    const QJsonObject preset = QJsonDocument::fromJson(bytes, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);

    // The order is taken from the raw text because QJsonObject sorts its keys and would lose it.
    QStringList in_file;
    // Exactly two spaces of indent pick out the top-level members, and the multiline option lets ^
    // match at every line. A preset indented in another way would yield an empty list and fail the
    // comparison.
    static const QRegularExpression member(QStringLiteral("^  \"([a-z_]+)\":"),
                                           QRegularExpression::MultilineOption);
    for (auto it = member.globalMatch(QString::fromUtf8(bytes)); it.hasNext();)
        in_file << it.next().captured(1);
    QStringList in_table;
    for (const settings_keys::Key& key : settings_keys::SETTINGS_KEYS)
        in_table << key.key();
    // Comparing whole lists catches a member that is missing, added or out of order.
    QCOMPARE(in_file, in_table);

    for (const settings_keys::Key& key : settings_keys::SETTINGS_KEYS) {
        QJsonValue expected;
        switch (key.kind) {
        case settings_keys::Kind::Text: expected = QString::fromLatin1(key.text_default); break;
        case settings_keys::Kind::Flag: expected = key.flag_default(); break;
        case settings_keys::Kind::Percent: expected = key.number_default; break;
        case settings_keys::Kind::Geometry:
        // These two kinds have no default and must be written as null. Leaving the member out is
        // not enough, since a missing key reads as undefined, which is not equal to null.
        case settings_keys::Kind::Name: expected = QJsonValue::Null; break;
        }
        // The one deliberate departure from the table: the preset names PRESET_BIBLE_VERSION,
        // whose file is checked for below.
        if (key.name == settings_keys::DEFAULT_BIBLE_VERSION.name)
            expected = QString::fromLatin1(settings_keys::PRESET_BIBLE_VERSION);
        QVERIFY2(preset.value(key.key()) == expected, key.name);
    }
    QVERIFY(QFileInfo::exists(bundle_dir + u'/' +
                              verse::version_file_base(settings_keys::PRESET_BIBLE_VERSION) +
                              QStringLiteral(".json")));
}

void TestBundle::verse_list_resolves_data()
{
    QTest::addColumn<QString>("version");
    for (const char* version : {"KJV", "KJV_Strongs", "WEB", "Spanish", "ASV", "YLT", "NHEB"})
        QTest::newRow(version) << QString::fromLatin1(version);
}

void TestBundle::verse_list_resolves()
{
    QFETCH(QString, version);
    const verse::VerseList messages = verse::load_verse_list(bundle_dir);
    QVERIFY(messages.loaded());
    const size_t count = messages.size();
    // With no entries the loop below would find no failures and the test would pass on nothing.
    QVERIFY(count > 0);
    const verse::Translation translation = verse::load_translation(bundle_dir, version);
    // A whole Bible has some 31,000 verses, so a partly indexed translation is caught before any
    // entry is looked up.
    QVERIFY(translation.indexed_verses() > 30000);

    // Gathered over the whole list, so that one run names every entry that does not resolve in
    // this translation.
    QStringList failures;
    for (size_t i = 0; i < count; ++i) {
        const QString entry = messages.entry_text(i);
        const verse::PassageResult result = verse::lookup_entry(translation, entry);
        // Every verse of the entry is in the translation, not just one of them.
        const auto [book, ref] = verse::parse_verse_ref(entry);
        // Starts afresh for each entry. A range from 16 to 18 asks for 16, 17 and 18, and after
        // the first miss no further verse of the entry is looked up.
        bool all_found = true;
        for (const verse::VerseRange& range : verse::parse_reference_segments(ref))
            for (int v = range.start; v <= range.end && all_found; ++v)
                all_found =
                    verse::get_passage_text(translation, book, range.chapter, v).has_value();
        if (!result.valid || result.passage_text.isEmpty() || !all_found)
            failures << entry + QStringLiteral(" -> ") + result.passage_text;
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
}

// No window is opened, and QImageReader works without a GUI application, so the test runs on a
// machine without a display.
QTEST_GUILESS_MAIN(TestBundle)
#include "test_bundle.moc"
