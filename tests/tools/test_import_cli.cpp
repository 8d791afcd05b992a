// nalemi-import as a user runs it: what it writes, and how it fails.
#include "tests/common/write_failures.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Run {
    int exit_code = -1;
    QString out;
    QString err;
};

// child_setup runs in the child before the program starts.
Run run_import(const QStringList& args, const QString& sword_path = QString(),
               const std::function<void()>& child_setup = {})
{
    QProcess process;
    if (child_setup)
        process.setChildProcessModifier(child_setup);
    if (!sword_path.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SWORD_PATH"), sword_path);
        process.setProcessEnvironment(env);
    }
    process.start(QStringLiteral(NALEMI_IMPORT), args);
    Run run;
    if (!process.waitForFinished(120000))
        return run;
    run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// A SWORD library holding one lexicon and no Bible.
void make_lexicon_library(const QString& root)
{
    QDir(root).mkpath(QStringLiteral("mods.d"));
    QDir(root).mkpath(QStringLiteral("modules/lexdict/rawld/testlex"));
    for (const char* ext : {".idx", ".dat"}) {
        QFile data(root + QStringLiteral("/modules/lexdict/rawld/testlex/testlex") +
                   QLatin1String(ext));
        QVERIFY(data.open(QIODevice::WriteOnly));
    }
    QFile conf(root + QStringLiteral("/mods.d/testlex.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("[TestLex]\n"
               "DataPath=./modules/lexdict/rawld/testlex/testlex\n"
               "ModDrv=RawLD\n"
               "Description=A lexicon for tests\n"
               "Category=Lexicons / Dictionaries\n");
}

}  // namespace

class TestImportCli : public QObject {
    Q_OBJECT
private slots:
    void writes_translation_data();
    void writes_translation();
    void replaces_existing_file();
    void help_and_version_data();
    void help_and_version();
    void errors_data();
    void errors();
    void failed_write_keeps_old_file_data();
    void failed_write_keeps_old_file();
};

void TestImportCli::writes_translation_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("file_name");
    QTest::addColumn<QString>("genesis_1_1");

    const QString plain = QStringLiteral("In the beginning God created the heaven and the earth.");
    QTest::newRow("module name, default file name")
        << QStringList{"engKJV2006eb"} << "kjv.json" << plain;
    QTest::newRow("abbreviation in any case") << QStringList{"kjv"} << "kjv.json" << plain;
    QTest::newRow("strongs, default file name")
        << QStringList{"KJV", "--strongs"} << "kjv_strongs.json"
        << "In the beginning <H7225> God <H0430> created <H1254> the heaven <H8064> and <H0853> "
           "the earth <H0776>.";
    QTest::newRow("name given with .json")
        << QStringList{"KJV", "--name", "mine.json"} << "mine.json" << plain;
    QTest::newRow("Spanish module, English book names")
        << QStringList{"spaRV1909eb", "--name", "spanish"} << "spanish.json"
        << "EN el principio crió Dios los cielos y la tierra.";
}

void TestImportCli::writes_translation()
{
    QFETCH(QStringList, args);
    QFETCH(QString, file_name);
    QFETCH(QString, genesis_1_1);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = run_import(args + QStringList{"-o", dir.path()});
    QCOMPARE(run.exit_code, 0);
    QVERIFY2(run.out.contains(QStringLiteral("31102 verses")), qPrintable(run.out));
    QCOMPARE(entries(dir.path()), QStringList{file_name});

    QFile file(dir.filePath(file_name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray verses = doc.object().value(QStringLiteral("verses")).toArray();
    QCOMPARE(verses.size(), 31102);
    const QJsonObject first = verses.first().toObject();
    QCOMPARE(first.value(QStringLiteral("book_name")).toString(), QStringLiteral("Genesis"));
    QCOMPARE(first.value(QStringLiteral("chapter")).toInt(), 1);
    QCOMPARE(first.value(QStringLiteral("verse")).toInt(), 1);
    QCOMPARE(first.value(QStringLiteral("text")).toString(), genesis_1_1);
    const QJsonObject last = verses.last().toObject();
    QCOMPARE(last.value(QStringLiteral("book_name")).toString(), QStringLiteral("Revelation"));
    QCOMPARE(last.value(QStringLiteral("chapter")).toInt(), 22);
    QCOMPARE(last.value(QStringLiteral("verse")).toInt(), 21);
}

void TestImportCli::replaces_existing_file()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile old(dir.filePath(QStringLiteral("kjv.json")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("{\"verses\": []}");
    old.close();

    const Run run = run_import({"KJV", "-o", dir.path()});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(entries(dir.path()), QStringList{"kjv.json"});
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("kjv.json"))).size() > 1000000);
}

void TestImportCli::help_and_version_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("starts");
    QTest::newRow("--help") << QStringList{"--help"} << "Usage: nalemi-import MODULE|FILE [-o DIR]";
    QTest::newRow("-h after a module")
        << QStringList{"KJV", "-h"} << "Usage: nalemi-import MODULE|FILE [-o DIR]";
    QTest::newRow("--version") << QStringList{"--version"} << "nalemi-import " NALEMI_VERSION "\n";
}

// Help and version go to standard output and succeed, writing nothing.
void TestImportCli::help_and_version()
{
    QFETCH(QStringList, args);
    QFETCH(QString, starts);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = run_import(args + QStringList{"-o", dir.path()});
    QCOMPARE(run.exit_code, 0);
    QVERIFY(run.err.isEmpty());
    QVERIFY2(run.out.startsWith(starts), qPrintable(run.out));
    if (args.first() == u"--version")
        QCOMPARE(run.out, starts);
    QVERIFY(entries(dir.path()).isEmpty());
}

void TestImportCli::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("lexicon_library");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("exit_code");  // 2 for a command line that cannot be run

    QTest::newRow("unknown module")
        << QStringList{"NoSuchBible"} << false << "no SWORD module named 'NoSuchBible'" << 1;
    QTest::newRow("not a Bible") << QStringList{"TestLex"} << true << "not a Bible text" << 1;
    QTest::newRow("missing output directory")
        << QStringList{"KJV", "-o", "@/missing"} << false << "does not exist" << 1;
    QTest::newRow("output is a file")
        << QStringList{"KJV", "-o", "@/plain_file"} << false << "is not a directory" << 1;
    QTest::newRow("target is a directory")
        << QStringList{"KJV", "-o", "@", "--name", "taken"} << false << "cannot write" << 1;
    QTest::newRow("file would replace itself") << QStringList{"@/bible.json", "-o", "@"} << false
                                               << "would replace the file being read" << 1;
    QTest::newRow("unreadable file")
        << QStringList{"@/locked.xml", "-o", "@"} << false << "Permission denied" << 1;
    QTest::newRow("no module") << QStringList{"-o", "@"} << false << "no module or file given" << 2;
    QTest::newRow("unknown option")
        << QStringList{"KJV", "--verbose"} << false << "unknown option" << 2;
    QTest::newRow("option without value")
        << QStringList{"KJV", "-o"} << false << "-o needs a value" << 2;
    QTest::newRow("path as name") << QStringList{"KJV", "--name", "../kjv"} << false
                                  << "not a usable file name" << 2;
    QTest::newRow("two modules") << QStringList{"KJV", "WEB"} << false << "one module or file" << 2;
}

void TestImportCli::errors()
{
    QFETCH(QStringList, args);
    QFETCH(bool, lexicon_library);
    QFETCH(QString, message);
    QFETCH(int, exit_code);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile plain(dir.filePath(QStringLiteral("plain_file")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QFile source(dir.filePath(QStringLiteral("bible.json")));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write(R"({"osis": {"osisText": {"div": []}}})");
    source.close();
    QFile locked(dir.filePath(QStringLiteral("locked.xml")));
    QVERIFY(locked.open(QIODevice::WriteOnly));
    locked.write("<osis/>");
    locked.close();
    QVERIFY(locked.setPermissions(QFileDevice::WriteOwner));
    if (QString(message) == u"Permission denied" &&
        QFile(locked.fileName()).open(QIODevice::ReadOnly))
        QSKIP("this user reads files without read permission (root)");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.json")));
    QTemporaryDir library;
    if (lexicon_library)
        make_lexicon_library(library.path());
    for (QString& arg : args)
        arg.replace(u'@', dir.path());
    const QStringList before = entries(dir.path());

    const Run run = run_import(args, lexicon_library ? library.path() : QString());
    QCOMPARE(run.exit_code, exit_code);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY2(run.err.startsWith(QStringLiteral("nalemi-import: ")), qPrintable(run.err));
    if (exit_code == 2)
        QVERIFY2(run.err.endsWith(
                     QStringLiteral("\nTry 'nalemi-import --help' for more information.\n")),
                 qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    // Nothing half-written next to the target.
    QCOMPARE(entries(dir.path()), before);
    QVERIFY(QDir(dir.filePath(QStringLiteral("taken.json"))).isEmpty());
}

void TestImportCli::failed_write_keeps_old_file_data()
{
    QTest::addColumn<bool>("full_disk");  // else a file size limit
    QTest::newRow("size limit") << false;
    QTest::newRow("full disk") << true;
}

// A write that fails part-way keeps the old translation, leaves nothing
// beside it, says why, and never claims the verses were written.
void TestImportCli::failed_write_keeps_old_file()
{
    QFETCH(bool, full_disk);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::unique_ptr<write_failures::FullDisk> disk;
    if (full_disk) {
        disk = std::make_unique<write_failures::FullDisk>(dir.path());
        if (!disk->mounted())
            QSKIP(qPrintable(disk->why_not()));
    }
    const QString target = dir.filePath(QStringLiteral("kjv.json"));
    const QByteArray old = "{\"verses\": []}";
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(old), old.size());
    file.close();
    if (full_disk)
        QVERIFY(disk->fill());

    const Run run = run_import({"KJV", "-o", dir.path()}, QString(), [full_disk] {
        if (!full_disk)
            write_failures::limit_file_size_here(64 * 1024);
    });
    const QString reason = full_disk ? write_failures::disk_full() : write_failures::too_large();
    QCOMPARE(run.exit_code, 1);
    QCOMPARE(run.err, QStringLiteral("nalemi-import: cannot write '%1': %2\n").arg(target, reason));
    QVERIFY(run.out.isEmpty());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    QCOMPARE(write_failures::entries_of(dir.path()), QStringList{"kjv.json"});
}

QTEST_GUILESS_MAIN(TestImportCli)
#include "test_import_cli.moc"
