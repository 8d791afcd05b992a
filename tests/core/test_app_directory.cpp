// Where the programs look for their data: beside themselves (the bundle) or
// in share/nalemi next to their bin/ (an install under a prefix); and where
// each file lives when that directory is read-only.
#include "core/app_directory.h"
#include "tests/common/files.h"
#include "tests/common/read_only_install.h"
#include "tests/common/write_failures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using app_directory::Locations;

namespace {
// Makes the parent directories first, so a test can write below a user directory that does not
// exist yet. By default a failed check returns from this helper only: the test is marked as
// failed, but its next statement still runs.
void write(const QString& path, const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}
}  // namespace

// Every test gets an empty install directory and its own user directories from init(). While the
// install can be written, Locations is expected to keep everything inside it; lock_install() makes
// it read-only, which moves settings, messages and preferences to the user's directories. So a
// test first puts its files in place, then locks if it needs to, and only then builds Locations.
class TestAppDirectory : public QObject {
    Q_OBJECT

private slots:
    void resolve_data();
    void resolve();

    void init();
    void cleanup();
    void mode_data();
    void mode();
    void user_dirs_are_the_ids_standard_locations();
    void relative_base_dirs_count_as_unset();
    void first_use_seeds_the_users_copies();
    void seeding_keeps_the_users_copies();
    void seeding_failure_is_reported();
    void a_full_config_reads_the_installed_list();
    void portable_seeds_nothing();
    void data_files_are_found_the_users_first_data();
    void data_files_are_found_the_users_first();
    void manual_follows_the_interface_language_data();
    void manual_follows_the_interface_language();

private:
    // A read-only install holding settings.json and messages.json.
    void lock_install();

    // Declared before lock, so that the lock is destroyed while the directory it acts on is still
    // there.
    std::unique_ptr<QTemporaryDir> install;
    std::unique_ptr<UserDirs> user;
    // Null in the tests that leave the install writable.
    std::unique_ptr<ReadOnlyDir> lock;
};

void TestAppDirectory::resolve_data()
{
    // Paths below a throwaway root; "prog" is the directory that holds the program.
    QTest::addColumn<QString>("prog");
    // Each of these is written as a small file; the entries of "dirs" are made as directories.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("dirs");
    // Relative to the root, like the other columns; resolve() puts the root in front.
    QTest::addColumn<QString>("expected");

    QTest::newRow("bundle") << "bundle" << QStringList{"bundle/messages.json"} << QStringList{}
                            << "bundle";
    // Nothing lies beside the program, so the answer comes from ../share/nalemi as seen from
    // usr/bin, which is usr/share/nalemi.
    QTest::newRow("installed") << "usr/bin" << QStringList{"usr/share/nalemi/messages.json"}
                               << QStringList{} << "usr/share/nalemi";
    // Both places qualify here, and the program's own directory has to win.
    QTest::newRow("bundle beside an install")
        << "usr/bin" << QStringList{"usr/bin/messages.json", "usr/share/nalemi/messages.json"}
        << QStringList{} << "usr/bin";
    // Only messages.json marks a data directory. A Bible text alone does not, so the answer falls
    // back to the program's directory.
    QTest::newRow("share without a verse list")
        << "usr/bin" << QStringList{"usr/share/nalemi/kjv.json"} << QStringList{} << "usr/bin";
    // The name exists but is not a regular file, so a bare existence test would wrongly give
    // usr/share/nalemi.
    QTest::newRow("verse list that is a directory")
        << "usr/bin" << QStringList{} << QStringList{"usr/share/nalemi/messages.json"} << "usr/bin";
    QTest::newRow("other program's share")
        << "usr/bin" << QStringList{"usr/share/other/messages.json"} << QStringList{} << "usr/bin";
    // With no list to be found the answer is still the program's directory, not an empty path.
    QTest::newRow("nothing anywhere") << "bin" << QStringList{} << QStringList{} << "bin";
}

void TestAppDirectory::resolve()
{
    QFETCH(QString, prog);
    QFETCH(QStringList, files);
    QFETCH(QStringList, dirs);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir base(root.path());
    // Some rows name no file below "prog" (the "installed" row has one under usr/share only), so
    // the program's directory has to be made separately.
    QVERIFY(base.mkpath(prog));
    for (const QString& d : dirs)
        QVERIFY(base.mkpath(d));
    // The content is an empty JSON list: the presence of the file decides, not whether it holds
    // verses. Each file is closed at the end of its round, before resolve() looks.
    for (const QString& f : files) {
        QVERIFY(base.mkpath(QFileInfo(base.filePath(f)).path()));
        QFile file(base.filePath(f));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[]");
    }

    // The comparison is of plain strings, so resolve() must return a path without "..":
    // usr/share/nalemi, not usr/bin/../share/nalemi.
    QCOMPARE(app_directory::resolve(base.filePath(prog)), QDir::cleanPath(base.filePath(expected)));
}

// Qt Test calls this before each row of a data-driven test too, so rows cannot see each other's
// files.
void TestAppDirectory::init()
{
    install = std::make_unique<QTemporaryDir>();
    QVERIFY(install->isValid());
    user = std::make_unique<UserDirs>();
}

// Runs after a failed or skipped test as well.
void TestAppDirectory::cleanup()
{
    // The lock goes first, since it refers to the install directory, and the temporary directory
    // is deleted last. For a test that never locked, the reset does nothing.
    lock.reset();
    user.reset();
    install.reset();
}

void TestAppDirectory::lock_install()
{
    // Both files have to be written before the lock, because nothing can be added to the directory
    // after it.
    write(install->filePath("settings.json"), "{\"default_bible_version\": \"KJV\"}");
    // The verse differs from the Psalm 23:1 that seeding_keeps_the_users_copies() gives the user,
    // so that test can tell which list survived.
    write(install->filePath("messages.json"), "[{\"verse\": \"John 3:16\"}]");
    lock = std::make_unique<ReadOnlyDir>(install->path());
    if (!lock->ok())
        QSKIP("the directory cannot be made read-only here");
}

void TestAppDirectory::mode_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("per_user");
    QTest::newRow("writable: the bundle") << "writable" << false;
    QTest::newRow("read-only: a system install") << "read-only" << true;
    // A directory that does not exist cannot be written to either, yet it must not switch to the
    // user's directories; only an existing read-only one does.
    QTest::newRow("missing directory") << "missing" << false;
}

void TestAppDirectory::mode()
{
    QFETCH(QString, kind);
    QFETCH(bool, per_user);
    QString app = install->path();
    if (kind == "read-only")
        lock_install();
    // Nothing creates "gone", and the install around it stays writable.
    if (kind == "missing")
        app = install->filePath("gone");

    // Built only after the directory has reached the state the row asks for.
    const Locations where(app);
    QCOMPARE(where.per_user(), per_user);
    QCOMPARE(where.app_dir(), app);
    if (per_user) {
        QCOMPARE(where.config_dir(), user->config());
        QCOMPARE(where.user_data_dir(), user->data());
        // The order is the search order: the user's directory comes before the install.
        QCOMPARE(where.data_dirs(), QStringList({user->data(), app}));
        QCOMPARE(where.settings_path(), user->config() + "/settings.json");
        // The verse list lives with the configuration, not in the user's data directory.
        QCOMPARE(where.messages_path(), user->config() + "/messages.json");
        QCOMPARE(where.preferences_path(), user->config() + "/preferences.json");
    } else {
        QCOMPARE(where.config_dir(), app);
        QCOMPARE(where.user_data_dir(), app);
        // One entry, not the same directory twice, although the user's data directory and the
        // install are the same here.
        QCOMPARE(where.data_dirs(), QStringList{app});
        QCOMPARE(where.settings_path(), app + "/settings.json");
        QCOMPARE(where.preferences_path(), app + "/preferences.json");
    }
    // Deciding creates nothing anywhere.
    QVERIFY(!QFileInfo::exists(user->config_home()));
    QVERIFY(!QFileInfo::exists(user->data_home()));
}

void TestAppDirectory::user_dirs_are_the_ids_standard_locations()
{
    lock_install();
    const QString name = QCoreApplication::applicationName();
    // Qt builds these two locations from the application name, so the desktop id is set as the
    // name just long enough to ask for the expected values.
    QCoreApplication::setApplicationName(QString::fromLatin1(app_directory::DESKTOP_ID));
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The name is put back before Locations is built, which shows that Locations reaches the same
    // directories without relying on the program's name.
    QCoreApplication::setApplicationName(name);
    const Locations where(install->path());
    QCOMPARE(where.config_dir(), config);
    QCOMPARE(where.user_data_dir(), data);
}

// A relative XDG_CONFIG_HOME would put the user's files, and the login
// entry, below whatever directory the program was started in.
void TestAppDirectory::relative_base_dirs_count_as_unset()
{
    // Without the lock the configuration directory would be the install itself, and the
    // environment would play no part.
    lock_install();
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray saved_home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", "config");
    qputenv("XDG_DATA_HOME", "data");
    const Locations where(install->path());
    // Asked while HOME still points at the temporary directory, because its value is compared only
    // after HOME is restored.
    const QString autostart = app_directory::autostart_dir();
    // Restored ahead of the comparisons, as a failing one returns at once and would leave the
    // changed HOME to later tests. It also means that Locations must have settled its directories
    // when it was built.
    qputenv("HOME", saved_home);
    QCOMPARE(where.config_dir(), home.path() + "/.config/example.hopwell.Nalemi");
    QCOMPARE(where.user_data_dir(), home.path() + "/.local/share/example.hopwell.Nalemi");
    // The login entries belong directly below .config, not in the program's own folder there.
    QCOMPARE(autostart, home.path() + "/.config/autostart");
}

void TestAppDirectory::first_use_seeds_the_users_copies()
{
    lock_install();
    const Locations where(install->path());
    // seed() returns one message for each problem, so an empty list means success.
    QCOMPARE(where.seed(), QStringList());
    QCOMPARE(read_bytes(where.settings_path(), "<missing>"),
             read_bytes(install->filePath("settings.json"), "<missing>"));
    QCOMPARE(read_bytes(where.messages_path(), "<missing>"),
             read_bytes(install->filePath("messages.json"), "<missing>"));
    // The install still holds exactly its two files, so seeding left nothing behind in it.
    QCOMPARE(lock->entries(), QStringList({"messages.json", "settings.json"}));
}

void TestAppDirectory::seeding_keeps_the_users_copies()
{
    lock_install();
    // Has to be there before seed() runs, to stand for a list the user already has.
    write(user->config() + "/messages.json", "[{\"verse\": \"Psalm 23:1\"}]");
    const Locations where(install->path());
    // A copy that is already there is not reported as a problem.
    QCOMPARE(where.seed(), QStringList());
    QCOMPARE(read_bytes(where.messages_path(), "<missing>"),
             QByteArray("[{\"verse\": \"Psalm 23:1\"}]"));
    // The one the user lacked is still copied.
    QCOMPARE(read_bytes(where.settings_path(), "<missing>"),
             read_bytes(install->filePath("settings.json"), "<missing>"));
}

void TestAppDirectory::seeding_failure_is_reported()
{
    lock_install();
    // A file where the configuration directory should go.
    write(user->config(), "not a directory");
    const Locations where(install->path());
    const QStringList errors = where.seed();
    // One message for each file, settings first: the first failure does not stop the second
    // attempt.
    QCOMPARE(errors.size(), 2);
    // The length check makes sure that a reason follows the prefix.
    QVERIFY2(errors[0].startsWith("Error copying settings.json: ") &&
                 errors[0].size() > QString("Error copying settings.json: ").size(),
             qPrintable(errors[0]));
    QVERIFY2(errors[1].startsWith("Error copying messages.json: "), qPrintable(errors[1]));
    // The file in the way belongs to the user, so seeding must neither remove nor replace it.
    QCOMPARE(read_bytes(user->config(), "<missing>"), QByteArray("not a directory"));
}

// The copies fail on a full ~/.config: the installed list is still read, and
// the user is told once that changes cannot be saved.
void TestAppDirectory::a_full_config_reads_the_installed_list()
{
    lock_install();
    QVERIFY(QDir().mkpath(user->config()));
    // A local object, so it is gone before cleanup() resets the user directories it sits on.
    write_failures::FullDisk disk(user->config());
    if (!disk.mounted())
        QSKIP(qPrintable(disk.why_not()));
    QVERIFY(disk.fill());
    const Locations where(install->path());
    const QStringList errors = where.seed();
    const QString full = write_failures::disk_full();
    // The hint about saving is attached to the verse list's message alone, which is how the user
    // gets to read it once and not twice.
    QCOMPARE(errors, QStringList({"Error copying settings.json: " + full,
                                  "Error copying messages.json: " + full +
                                      ". Changes cannot be saved until " + user->config() +
                                      " can be written."}));
    // Reading and writing part ways here: verse_list_path() falls back to the installed file when
    // the user has no copy, while messages_path() below does not.
    QCOMPARE(where.verse_list_path(), install->filePath("messages.json"));
    // Writes still go to the user's copy.
    QCOMPARE(where.messages_path(), user->config() + "/messages.json");
    QCOMPARE(where.settings_path(), user->config() + "/settings.json");
}

void TestAppDirectory::portable_seeds_nothing()
{
    write(install->filePath("settings.json"), "{}");
    // The install was not locked, so Locations works in place and seed() has nothing to copy.
    const Locations where(install->path());
    QCOMPARE(where.seed(), QStringList());
    QVERIFY(!QFileInfo::exists(user->config_home()));
    QCOMPARE(read_bytes(where.settings_path(), "<missing>"), QByteArray("{}"));
}

void TestAppDirectory::data_files_are_found_the_users_first_data()
{
    QTest::addColumn<QStringList>("in_install");
    QTest::addColumn<QStringList>("in_user_data");
    QTest::addColumn<QString>("found_in");  // "install", "user", or "none"
    QTest::newRow("installed only") << QStringList{"web.json"} << QStringList{} << "install";
    QTest::newRow("the user's only") << QStringList{} << QStringList{"web.json"} << "user";
    QTest::newRow("both: the user's wins")
        << QStringList{"web.json"} << QStringList{"web.json"} << "user";
    QTest::newRow("neither") << QStringList{} << QStringList{} << "none";
    // A trailing slash stands for a directory. The search must pass over the user's web.json/ and
    // go on to the installed file.
    QTest::newRow("a directory of that name is no file")
        << QStringList{"web.json"} << QStringList{"web.json/"} << "install";
}

void TestAppDirectory::data_files_are_found_the_users_first()
{
    QFETCH(QStringList, in_install);
    QFETCH(QStringList, in_user_data);
    QFETCH(QString, found_in);
    for (const QString& name : in_install)
        write(install->filePath(name), "{}");
    for (const QString& name : in_user_data) {
        if (name.endsWith('/'))
            QVERIFY(QDir().mkpath(user->data() + "/" + name));
        else
            write(user->data() + "/" + name, "{}");
    }
    // Comes after the files above are in place, and before Locations, since a writable install
    // would leave the user's directory out of the search.
    lock_install();
    const Locations where(install->path());
    // The "none" row expects the install as well: with web.json in neither place, dir_holding()
    // still names the install, and only has_translation() tells that the file is missing.
    const QString expected = found_in == "user" ? user->data() : install->path();
    QCOMPARE(where.dir_holding("web.json"), expected);
    QCOMPARE(where.data_file("web.json"), expected + "/web.json");
    // The code "WEB" stands for the file web.json, in lower case.
    QCOMPARE(where.translation_dir("WEB"), expected);
    QCOMPARE(where.has_translation("WEB"), found_in != "none");
    QCOMPARE(where.has_translation("ASV"), false);
}

void TestAppDirectory::manual_follows_the_interface_language_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("in_install");
    QTest::addColumn<QStringList>("in_user_data");
    QTest::addColumn<QString>("expected");  // "<install|user>/<name>"
    const QStringList both{"manual.html", "manual_es.html"};
    QTest::newRow("Spanish, with its manual")
        << "es" << both << QStringList{} << "install/manual_es.html";
    // The region is dropped in the search: es_MX leads to manual_es.html.
    QTest::newRow("a Spanish region, the Spanish manual")
        << "es_MX" << both << QStringList{} << "install/manual_es.html";
    QTest::newRow("Spanish, without its manual")
        << "es" << QStringList{"manual.html"} << QStringList{} << "install/manual.html";
    // An empty language means English, whose manual has no suffix.
    QTest::newRow("English, though a Spanish one is there")
        << "" << both << QStringList{} << "install/manual.html";
    // The fallback is the English manual, not whichever translated one happens to be there.
    QTest::newRow("another language, without its manual")
        << "pt_BR" << both << QStringList{} << "install/manual.html";
    QTest::newRow("the user's Spanish copy")
        << "es" << both << QStringList{"manual_es.html"} << "user/manual_es.html";
    QTest::newRow("a directory of that name is no manual")
        << "es" << QStringList{"manual.html", "manual_es.html/"} << QStringList{}
        << "install/manual.html";
}

void TestAppDirectory::manual_follows_the_interface_language()
{
    QFETCH(QString, language);
    QFETCH(QStringList, in_install);
    QFETCH(QStringList, in_user_data);
    QFETCH(QString, expected);
    for (const QString& name : in_install) {
        if (name.endsWith('/'))
            QVERIFY(QDir().mkpath(install->filePath(name)));
        else
            write(install->filePath(name), "<html></html>");
    }
    for (const QString& name : in_user_data)
        write(user->data() + "/" + name, "<html></html>");
    // The user's folder is searched only for an install they cannot write to.
    if (!in_user_data.isEmpty())
        lock_install();
    const Locations where(install->path());
    const QString dir = expected.startsWith("user/") ? user->data() : install->path();
    // For "user/manual_es.html", section('/', 1) gives what follows the first slash,
    // "manual_es.html", and the part before it has chosen the directory.
    QCOMPARE(where.manual_file(language), dir + "/" + expected.section('/', 1));
}

// Creates a QCoreApplication, which the application name and Qt's standard paths need, and
// requires no display.
QTEST_GUILESS_MAIN(TestAppDirectory)
#include "test_app_directory.moc"
