// nalemi-lookup as a program: arguments, standard input, both output forms
// and exit codes.
#include "tests/verse/test_support.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {

// What one run of the program left behind. The exit code of -1 stands for a program that did not
// start or did not end normally; the tests here expect 0, 1 or 2, so such a run fails at their
// first comparison.
struct Run {
    int exit_code = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the program named by NALEMI_LOOKUP, feeds it the input and collects both streams apart,
// so a test can demand that one of them is empty.
Run run(const QStringList& args, const QByteArray& input = QByteArray())
{
    QProcess p;
    p.start(QStringLiteral(NALEMI_LOOKUP), args);
    if (!p.waitForStarted())
        return {};
    p.write(input);
    // Gives the program its end of input. Without it, a run that reads entries from standard input
    // would wait for more until the 30 seconds are over.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    // exitCode() means something only after a normal exit, so a crash is mapped to -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// Builds the path only and does not ask whether the file is there; unusable_file relies on that
// for its missing file.
QString fixture(const char* name) { return data_dir() + QLatin1Char('/') + QLatin1String(name); }

}  // namespace

// Runs the built program once or twice per data row and compares exit code, standard output and
// standard error. Each _data slot fills the table that Qt Test hands row by row to the slot of the
// same name. Every test goes through run(), so the tests share no state and may run in any order.
// Exit code 0 means the lookup ran, even if nothing was found, 1 an unusable file, and 2 a command
// line that cannot run.
class TestNalemiLookup : public QObject {
    Q_OBJECT
private slots:
    void json_lines_data();
    void json_lines();
    void box_text();
    void entries_from_input_data();
    void entries_from_input();
    void bad_arguments_data();
    void bad_arguments();
    void help_and_version_data();
    void help_and_version();
    void unusable_file_data();
    void unusable_file();
    void bom_file_reads_normally();
};

void TestNalemiLookup::json_lines_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("passage");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<bool>("valid");

    // Both files must give the same answers, so one set of rows serves them; the file name in the
    // row name keeps the names distinct.
    for (const char* file : {"flat.json", "nested.json"}) {
        const QString f = fixture(file);
        QTest::addRow("%s: single", file) << f << "John 3:16"
                                          << "For God so loved."
                                          << "John 3:16" << true;
        QTest::addRow("%s: space in list is invalid", file) << f << "Psalm 23:1, 4"
                                                            << ""
                                                            << "Psalm 23:1, 4" << false;
        // The space after the semicolon matters: with it only the text of 12:2 comes back, without
        // it, in the next row, both texts do. The reference is echoed as typed either way.
        QTest::addRow("%s: second chapter alone", file) << f << "Romans 8:28; 12:2"
                                                        << "Be not conformed."
                                                        << "Romans 8:28; 12:2" << true;
        QTest::addRow("%s: both chapters", file) << f << "Romans 8:28;12:2"
                                                 << "And we know. Be not conformed."
                                                 << "Romans 8:28;12:2" << true;
        // The JSON form leaves the passage empty and valid false, where the text form prints
        // "Passage not found" for the same entry, as box_text shows.
        QTest::addRow("%s: not found stays unsubstituted", file) << f << "Psalm 23"
                                                                 << ""
                                                                 << "Psalm 23" << false;
        // An empty argument is still an entry and gets its own output line; it does not make the
        // program turn to standard input.
        QTest::addRow("%s: empty entry", file) << f << ""
                                               << ""
                                               << "" << false;
    }
    QTest::newRow("non-ASCII text") << fixture("empty_names.json") << QString::fromUtf8("Бытие 1:1")
                                    << "first book" << QString::fromUtf8("Бытие 1:1") << true;
}

void TestNalemiLookup::json_lines()
{
    QFETCH(QString, file);
    QFETCH(QString, entry);
    QFETCH(QString, passage);
    QFETCH(QString, reference);
    QFETCH(bool, valid);

    const Run r = run({"--json", file, entry});
    // Holds for the rows with valid false too: a reference that gives no passage is an answer, not
    // a failure of the program.
    QCOMPARE(r.exit_code, 0);
    QVERIFY(r.out.endsWith('\n'));
    // Together with the check above: one entry gives one object, written on a single line.
    QCOMPARE(r.out.count('\n'), 1);
    // UTF-8 as is: no \u escapes for non-ASCII text.
    QVERIFY(!r.out.contains("\\u"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject o = doc.object();
    // QJsonObject hands out its keys sorted, so this checks which members there are, not the order
    // they were printed in.
    QCOMPARE(o.keys(), QStringList({"passage", "reference", "valid"}));
    QCOMPARE(o.value("passage").toString(), passage);
    QCOMPARE(o.value("reference").toString(), reference);
    // toBool() returns false for a value that is no boolean, so without this check the rows
    // expecting false would pass on a string or a missing member.
    QVERIFY(o.value("valid").isBool());
    QCOMPARE(o.value("valid").toBool(), valid);
}

void TestNalemiLookup::box_text()
{
    // Four entries: one found, one empty, one not found, and one whose range runs backwards.
    const Run r = run({fixture("flat.json"), "John 3:16", "", "Psalm 23", "John 3:18-16"});
    QCOMPARE(r.exit_code, 0);
    // Each block is the passage, a blank line, "- " with the reference, and a blank line. The
    // empty entry is shown as "Unknown reference"; the backward range 18-16 leaves its passage
    // empty instead of "Passage not found".
    QCOMPARE(QString::fromUtf8(r.out), QString("For God so loved.\n\n- John 3:16\n\n"
                                               "Passage not found\n\n- Unknown reference\n\n"
                                               "Passage not found\n\n- Psalm 23\n\n"
                                               "\n\n- John 3:18-16\n\n"));
}

// Pins how standard input is cut into entries: a newline ends one, and a newline at the very end
// does not open another.
void TestNalemiLookup::entries_from_input_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("references");

    QTest::newRow("lines") << QByteArray("John 3:16\nPsalm 23:1-3\n")
                           << QStringList{"John 3:16", "Psalm 23:1-3"};
    QTest::newRow("last line without newline")
        << QByteArray("John 3:16\nRomans 12:2") << QStringList{"John 3:16", "Romans 12:2"};
    QTest::newRow("carriage return trimmed away")
        << QByteArray("John 3:16\r\n") << QStringList{"John 3:16"};
    // The carriage return is dropped at the end of a line only; in the middle it stays part of the
    // one entry.
    QTest::newRow("bare carriage return is no line end")
        << QByteArray("John 3:16\rPsalm 23:1\n") << QStringList{"John 3:16\rPsalm 23:1"};
    QTest::newRow("tab stays in the entry")
        << QByteArray("John\t3:16\n") << QStringList{"John\t3:16"};
    QTest::newRow("empty line is an entry")
        << QByteArray("\nJohn 3:16\n") << QStringList{"", "John 3:16"};
    // Zero bytes give zero entries, unlike the lone newline of the row above, which ends an empty
    // one.
    QTest::newRow("no input") << QByteArray() << QStringList{};
}

void TestNalemiLookup::entries_from_input()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, references);
    // No reference follows the file, and that makes the program take its entries from standard
    // input.
    const Run r = run({"--json", fixture("flat.json")}, input);
    QCOMPARE(r.exit_code, 0);
    QStringList got;
    // The split leaves an empty piece after the last newline, which is skipped. An empty entry is
    // not lost by this, since it prints a whole object with an empty reference.
    for (const QByteArray& line : r.out.split('\n'))
        if (!line.isEmpty())
            got << QJsonDocument::fromJson(line).object().value("reference").toString();
    QCOMPARE(got, references);
}

void TestNalemiLookup::bad_arguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("what");
    QTest::newRow("nothing") << QStringList{} << QByteArray("no FILE given");
    // An option does not count as the file.
    QTest::newRow("only --json") << QStringList{"--json"} << QByteArray("no FILE given");
    QTest::newRow("unknown option")
        << QStringList{"--jsn", fixture("flat.json")} << QByteArray("unknown option '--jsn'");
    QTest::newRow("short option") << QStringList{"-j", fixture("flat.json")}
                                  << QByteArray("unknown option '-j'");
}

// A command line that cannot run: what is wrong and where to look, on stderr.
void TestNalemiLookup::bad_arguments()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, what);
    const Run r = run(args);
    // 2 is kept for command line faults, apart from the 1 that unusable_file expects.
    QCOMPARE(r.exit_code, 2);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err,
             "nalemi-lookup: " + what + "\nTry 'nalemi-lookup --help' for more information.\n");
}

void TestNalemiLookup::help_and_version_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("starts");
    QTest::newRow("--help") << QStringList{"--help"}
                            << QByteArray("usage: nalemi-lookup [--json] FILE [REFERENCE...]\n");
    // The help wins over the file that follows it: the output starts with the usage line and no
    // lookup is made.
    QTest::newRow("-h, before a file")
        << QStringList{"-h", fixture("flat.json")}
        << QByteArray("usage: nalemi-lookup [--json] FILE [REFERENCE...]\n");
    QTest::newRow("--version") << QStringList{"--version"}
                               << QByteArray("nalemi-lookup " NALEMI_VERSION "\n");
}

void TestNalemiLookup::help_and_version()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, starts);
    const Run r = run(args);
    QCOMPARE(r.exit_code, 0);
    QVERIFY(r.err.isEmpty());
    QVERIFY2(r.out.startsWith(starts), r.out.constData());
    // For the help, the column holds only the first line of a longer text; the version is the
    // whole output.
    if (args.first() == u"--version")
        QCOMPARE(r.out, starts);
}

void TestNalemiLookup::unusable_file_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("missing") << fixture("no_such_file.json")
                             << QByteArray("No such file or directory");
    // The directory exists and is named as the file, so the reason must differ from that of a
    // missing one.
    QTest::newRow("a directory") << data_dir() << QByteArray("Is a directory");
    QTest::newRow("not JSON")
        << fixture("broken.json")
        << QByteArray(
               "not valid JSON: line 2, column 1: Missing a comma or ']' after an array element.");
    QTest::newRow("invalid UTF-8")
        << fixture("invalid_utf8.json")
        << QByteArray("not valid JSON: line 1, column 75: Invalid encoding in string.");
}

// The window shows such a file as empty; the tool says why and stops.
void TestNalemiLookup::unusable_file()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, reason);
    // The JSON form with a reference given and the text form reading standard input must fail with
    // the same message.
    for (const QStringList& args : {QStringList{"--json", file, "John 3:16"}, QStringList{file}}) {
        const Run r = run(args, "John 3:16\n");
        QCOMPARE(r.exit_code, 1);
        // The file is judged before anything is printed, so a reader of the output never gets half
        // a result.
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err, "nalemi-lookup: " + file.toLocal8Bit() + ": " + reason + '\n');
    }
}

void TestNalemiLookup::bom_file_reads_normally()
{
    const Run r = run({"--json", fixture("bom.json"), "John 3:16"});
    QCOMPARE(r.exit_code, 0);
    QVERIFY(r.out.contains("after a BOM"));
}

// QProcess works with a QCoreApplication here; no display is needed.
QTEST_GUILESS_MAIN(TestNalemiLookup)
#include "test_nalemi_lookup.moc"
