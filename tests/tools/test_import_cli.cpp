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

// exit_code starts at -1, which no test expects, so a run that times out or crashes fails the exit
// code comparison instead of passing for a real result.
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
    // An empty std::function tests false, so a plain call installs no modifier. A given one runs
    // in the child process alone, so what it changes there does not touch the test process.
    if (child_setup)
        process.setChildProcessModifier(child_setup);
    if (!sword_path.isEmpty()) {
        // setProcessEnvironment replaces the whole environment, so the variable is added to a copy
        // of the current one. With an empty sword_path nothing is set and the child inherits the
        // environment as it is.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SWORD_PATH"), sword_path);
        process.setProcessEnvironment(env);
    }
    process.start(QStringLiteral(NALEMI_IMPORT), args);
    Run run;
    // After two minutes the untouched Run goes back: exit_code -1 and both texts empty.
    if (!process.waitForFinished(120000))
        return run;
    // exitCode() means something only after a normal exit, so a crash is turned into -1.
    run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QStringList entries(const QString& dir)
{
    // Hidden entries are listed too, so a leftover temporary file whose name starts with a dot
    // would show up. Sorting by name lets callers compare the result with a fixed list. Subfolders
    // are named but not entered.
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// A SWORD library holding one lexicon and no Bible.
void make_lexicon_library(const QString& root)
{
    QDir(root).mkpath(QStringLiteral("mods.d"));
    QDir(root).mkpath(QStringLiteral("modules/lexdict/rawld/testlex"));
    // Opening for writing creates both data files and nothing is put in them, so the lexicon has
    // no entries. The test needs only its kind, not its content.
    for (const char* ext : {".idx", ".dat"}) {
        QFile data(root + QStringLiteral("/modules/lexdict/rawld/testlex/testlex") +
                   QLatin1String(ext));
        QVERIFY(data.open(QIODevice::WriteOnly));
    }
    QFile conf(root + QStringLiteral("/mods.d/testlex.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    // The section name is the module name that the "not a Bible" row passes on the command line.
    // DataPath is relative to the library root and ends in the stem shared by the .idx and .dat
    // files made above.
    conf.write("[TestLex]\n"
               "DataPath=./modules/lexdict/rawld/testlex/testlex\n"
               "ModDrv=RawLD\n"
               "Description=A lexicon for tests\n"
               "Category=Lexicons / Dictionaries\n");
}

}  // namespace

// QtTest runs each private slot as a test. A slot named like another with _data added supplies
// that one's rows, and the test then runs once per row with a fresh temporary directory.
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
    void empty_verses_data();
    void empty_verses();
    void empty_list_not_written();
};

// Each row gives the arguments without -o, the one file they must produce, and the exact text of
// Genesis 1:1 in it.
void TestImportCli::writes_translation_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("file_name");
    QTest::addColumn<QString>("genesis_1_1");

    const QString plain = QStringLiteral("In the beginning God created the heaven and the earth.");
    QTest::newRow("module name, default file name")
        << QStringList{"engKJV2006eb"} << "kjv.json" << plain;
    QTest::newRow("abbreviation in any case") << QStringList{"kjv"} << "kjv.json" << plain;
    // --strongs changes two things at once: the text carries the numbers in angle brackets, and
    // the default file name becomes kjv_strongs.json, so it does not land on kjv.json.
    QTest::newRow("strongs, default file name")
        << QStringList{"KJV", "--strongs"} << "kjv_strongs.json"
        << "In the beginning <H7225> God <H0430> created <H1254> the heaven <H8064> and <H0853> "
           "the earth <H0776>.";
    // The extension is not doubled: mine.json stays mine.json, while the next row's bare "spanish"
    // becomes spanish.json.
    QTest::newRow("name given with .json")
        << QStringList{"KJV", "--name", "mine.json"} << "mine.json" << plain;
    // Only the verse text is Spanish. The test body expects "Genesis" and "Revelation" as book
    // names for this row as well.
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
    // The count is checked twice, here in the printed summary and below in the parsed file, so the
    // two cannot drift apart unnoticed.
    QVERIFY2(run.out.contains(QStringLiteral("31102 verses")), qPrintable(run.out));
    QCOMPARE(entries(dir.path()), QStringList{file_name});

    QFile file(dir.filePath(file_name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray verses = doc.object().value(QStringLiteral("verses")).toArray();
    QCOMPARE(verses.size(), 31102);
    // With the total fixed at 31102, checking both ends shows that the verses run from Genesis 1:1
    // to Revelation 22:21 with the right text at the start.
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
    // Closing flushes QFile's buffer, so the old content is on disk before the importer starts.
    old.close();

    const Run run = run_import({"KJV", "-o", dir.path()});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(entries(dir.path()), QStringList{"kjv.json"});
    // The old file is 14 bytes long, so a size above 1,000,000 can only come from the new
    // translation.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("kjv.json"))).size() > 1000000);
}

void TestImportCli::help_and_version_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("starts");
    QTest::newRow("--help") << QStringList{"--help"} << "Usage: nalemi-import MODULE|FILE [-o DIR]";
    // Help is shown even when a module is named first, and the test then checks that nothing was
    // imported.
    QTest::newRow("-h after a module")
        << QStringList{"KJV", "-h"} << "Usage: nalemi-import MODULE|FILE [-o DIR]";
    // NALEMI_VERSION must be a string literal, since it is joined to its neighbours at compile
    // time. The newline belongs to the expected text because this row is compared in full.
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
    // Help is checked by its first words only, so its body can change freely. For --version the
    // expected text is the whole output.
    if (args.first() == u"--version")
        QCOMPARE(run.out, starts);
    QVERIFY(entries(dir.path()).isEmpty());
}

// "@" stands for the temporary directory, which does not exist yet when the rows are built;
// errors() puts the path in. The message need only occur somewhere in the error output. Names such
// as taken.json, locked.xml and bible.json refer to what errors() creates there.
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
    // "taken" becomes taken.json, which errors() has made as a directory, so a file cannot take
    // its place.
    QTest::newRow("target is a directory")
        << QStringList{"KJV", "-o", "@", "--name", "taken"} << false << "cannot write" << 1;
    // Without --name the output is named after the source, so bible.json read from "@" and written
    // to "@" is the same file.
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
    // An argument shaped like a path is a file, never looked up as a module.
    QTest::newRow("missing file in a folder")
        << QStringList{"@/Downloads/engbsb_osis.xml", "-o", "@", "--name", "bsb"} << false
        << "nalemi-import: @/Downloads/engbsb_osis.xml: No such file or directory\n"
        << 1;
    // No folder is given here, so the .xml ending alone marks the argument as a file. The leading
    // ": " ties the message to the spot right after the program name.
    QTest::newRow("missing .xml file") << QStringList{"engbsb_osis.xml", "-o", "@"} << false
                                       << ": engbsb_osis.xml: No such file or directory\n"
                                       << 1;
    // The ending counts in capitals too.
    QTest::newRow("missing .JSON file")
        << QStringList{"asv.JSON", "-o", "@"} << false << ": asv.JSON: No such file or directory\n"
        << 1;
    QTest::newRow("folder given as a file")
        << QStringList{"@/taken.json", "-o", "@"} << false << "taken.json: Is a directory\n"
        << 1;
    // A control character would be written into the file's name.
    QTest::newRow("newline in name") << QStringList{"KJV", "--name", "bsb\nx"} << false
                                     << "'bsb\\nx' is not a usable file name: it holds a "
                                        "control character."
                                     << 2;
    // Control characters are expected in escaped form, so the message shows a backslash and a t
    // rather than a real tab.
    QTest::newRow("tab in name") << QStringList{"KJV", "--name", "\tbsb"} << false
                                 << "'\\tbsb' is not a usable file name" << 2;
    // The hex escape ends at "[", which is no hex digit, so the name is "bsb", the escape
    // character and "[1m". The message must show \x1b as four plain characters.
    QTest::newRow("escape in name") << QStringList{"KJV", "--name", "bsb\x1b[1m"} << false
                                    << "'bsb\\x1b[1m' is not a usable file name" << 2;
    QTest::newRow("delete in name") << QStringList{"KJV", "--name", "bsb\x7f"} << false
                                    << "'bsb\\x7f' is not a usable file name" << 2;
    // The output name would come from the source file's name, so this counts as a command line
    // that cannot be run (2) and the user is pointed to --name.
    QTest::newRow("control character in the file's own name")
        << QStringList{"@/tab\tname.xml", "-o", "@"} << false
        << "the file's name 'tab\\tname' holds a control character; give --name." << 2;
    QTest::newRow("empty list name")
        << QStringList{"KJV", "--empty-list", ""} << false << "--empty-list needs a file name" << 2;
}

// The same set of files is laid out for every row, whichever of them the row uses. The directory
// listing is taken before the run and must be the same after it.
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
    // The file keeps write permission only, so reading it fails for an ordinary user.
    QVERIFY(locked.setPermissions(QFileDevice::WriteOwner));
    // Root can read the file regardless of its mode. The probe is limited to the row that depends
    // on it, so the other rows still run as root.
    if (QString(message) == u"Permission denied" &&
        QFile(locked.fileName()).open(QIODevice::ReadOnly))
        QSKIP("this user reads files without read permission (root)");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.json")));
    QFile tab_named(dir.filePath(QStringLiteral("tab\tname.xml")));
    QVERIFY(tab_named.open(QIODevice::WriteOnly));
    tab_named.write("<osis/>");
    tab_named.close();
    QTemporaryDir library;
    if (lexicon_library)
        make_lexicon_library(library.path());
    // "@/missing" becomes the directory's path followed by "/missing". The message gets the same
    // treatment, since some rows expect a full path in it.
    for (QString& arg : args)
        arg.replace(u'@', dir.path());
    message.replace(u'@', dir.path());
    // This has to come after all the setup above, or the test's own files would count as changes.
    const QStringList before = entries(dir.path());

    const Run run = run_import(args, lexicon_library ? library.path() : QString());
    QCOMPARE(run.exit_code, exit_code);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY2(run.err.startsWith(QStringLiteral("nalemi-import: ")), qPrintable(run.err));
    // Only a command line that cannot be run ends with the pointer to --help; failures with code 1
    // do not have to.
    if (exit_code == 2)
        QVERIFY2(run.err.endsWith(
                     QStringLiteral("\nTry 'nalemi-import --help' for more information.\n")),
                 qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    // Nothing half-written next to the target.
    QCOMPARE(entries(dir.path()), before);
    // entries() does not look inside folders, so the directory standing in the target's place is
    // checked separately.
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
    // Declared after dir, so it is destroyed before dir removes the directory.
    std::unique_ptr<write_failures::FullDisk> disk;
    if (full_disk) {
        disk = std::make_unique<write_failures::FullDisk>(dir.path());
        if (!disk->mounted())
            QSKIP(qPrintable(disk->why_not()));
    }
    const QString target = dir.filePath(QStringLiteral("kjv.json"));
    const QByteArray old = "{\"verses\": []}";
    // The old file is written after the disk is set up and before fill(), while there is still
    // room for it.
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(old), old.size());
    file.close();
    if (full_disk)
        QVERIFY(disk->fill());

    // The limit is set in the child, so the test can still write its own files. 64 * 1024 is
    // 65,536 bytes, far below the more than 1,000,000 that replaces_existing_file expects of this
    // translation, so the write breaks off part-way.
    const Run run = run_import({"KJV", "-o", dir.path()}, QString(), [full_disk] {
        if (!full_disk)
            write_failures::limit_file_size_here(64 * 1024);
    });
    const QString reason = full_disk ? write_failures::disk_full() : write_failures::too_large();
    QCOMPARE(run.exit_code, 1);
    // The whole error text is compared, so a second line or a different reason fails the test.
    QCOMPARE(run.err, QStringLiteral("nalemi-import: cannot write '%1': %2\n").arg(target, reason));
    QVERIFY(run.out.isEmpty());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    QCOMPARE(write_failures::entries_of(dir.path()), QStringList{"kjv.json"});
}

void TestImportCli::empty_verses_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("list");
    QTest::addColumn<QString>("summary_end");
    QTest::addColumn<QStringList>("listed");

    const QString osis = QStringLiteral(NALEMI_OSIS_FIXTURES "/containers.xml");
    // These two belong to a verse element covering several references, whose text is kept on the
    // first, Romans 16:25.
    const QStringList romans{"Romans 16:26", "Romans 16:27"};
    QTest::newRow("file, counted only")
        << osis << false << "(2 empty; --empty-list LIST names them)\n"
        << QStringList{};
    QTest::newRow("file, listed") << osis << true << "(2 empty, listed in @/empty.txt)\n" << romans;
    // The summary's 18 is the number of references listed here, in Bible order.
    QTest::newRow("module, listed")
        << "spaRV1909eb" << true << "(18 empty, listed in @/empty.txt)\n"
        << QStringList{"Numbers 12:16",  "Numbers 29:40",      "1 Samuel 23:29",
                       "2 Samuel 20:26", "2 Chronicles 33:25", "Job 35:16",
                       "Job 38:39",      "Job 38:40",          "Job 38:41",
                       "Job 40:20",      "Job 40:21",          "Job 40:22",
                       "Job 40:23",      "Job 40:24",          "Hosea 11:12",
                       "Jonah 1:17",     "Acts 19:41",         "2 Corinthians 13:14"};
    // With nothing empty the summary does not mention the list, yet the file must still be
    // created, with no bytes in it.
    QTest::newRow("no empty verse, an empty list") << "KJV" << true << "(0 empty)\n"
                                                   << QStringList{};
}

// The verses a source leaves empty cost one line of output whatever their
// number; their references go to the list file when one is named.
void TestImportCli::empty_verses()
{
    QFETCH(QString, source);
    QFETCH(bool, list);
    QFETCH(QString, summary_end);
    QFETCH(QStringList, listed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString list_path = dir.filePath(QStringLiteral("empty.txt"));
    QStringList args{source, "-o", dir.path(), "--name", "out"};
    if (list)
        args << "--empty-list" << list_path;
    const Run run = run_import(args);
    QCOMPARE(run.exit_code, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.out.count(u'\n'), 1);
    summary_end.replace(u'@', dir.path());
    QVERIFY2(run.out.endsWith(summary_end), qPrintable(run.out));
    QVERIFY2(
        run.out.contains(
            QStringLiteral(" verses written to %1 ").arg(dir.filePath(QStringLiteral("out.json")))),
        qPrintable(run.out));
    // entries() sorts by name and "empty.txt" comes before "out.json", so the list file goes in
    // front.
    QStringList expected_entries{"out.json"};
    if (list) {
        expected_entries.prepend(QStringLiteral("empty.txt"));
        QFile file(list_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Each reference ends with a newline, the last included: "Romans 16:26\nRomans 16:27\n".
        // The empty case is handled apart because join() plus a newline would otherwise expect one
        // blank line.
        QCOMPARE(QString::fromUtf8(bytes),
                 listed.isEmpty() ? QString() : listed.join(u'\n') + u'\n');
    }
    QCOMPARE(entries(dir.path()), expected_entries);
}

// The translation is written before the list; a list that cannot be written
// is an error that says the translation is there.
void TestImportCli::empty_list_not_written()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder "missing" is never created, so the list cannot be opened although the
    // translation's own directory is fine.
    const QString list_path = dir.filePath(QStringLiteral("missing/empty.txt"));
    const Run run = run_import({NALEMI_OSIS_FIXTURES "/containers.xml", "-o", dir.path(), "--name",
                                "out", "--empty-list", list_path});
    // The run counts as failed even though the translation was written, and standard output stays
    // empty, so the usual summary line is not printed.
    QCOMPARE(run.exit_code, 1);
    QVERIFY(run.out.isEmpty());
    const QString out_path = dir.filePath(QStringLiteral("out.json"));
    // Only the part up to the colon is fixed; the reason that follows is left open.
    QVERIFY2(run.err.startsWith(QStringLiteral("nalemi-import: %1 was written, but not the list "
                                               "'%2': ")
                                    .arg(out_path, list_path)),
             qPrintable(run.err));
    QVERIFY(QFileInfo(out_path).size() > 0);
}

// The guiless main creates no GUI application, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestImportCli)
#include "test_import_cli.moc"
