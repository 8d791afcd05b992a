// --help and --version of the two window programs: answered on standard
// output without a display, before the toolkit would need one.
#include <QtTest>

#include <QProcess>
#include <QRegularExpression>

namespace {

struct Run {
    // -1 stays in place when the program did not start, did not finish in time or crashed, so it
    // can never pass for the expected 0.
    int exit_code = -1;
    QString out;
    QString err;
};

Run run_without_display(const QString& program, const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a value such as "offscreen" would let the toolkit start without a
    // display and hide that it was reached.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    Run run;
    // Also false when the program could not be started. After kill() the second wait lets the
    // process end before the QProcess is destroyed; the Run returned still holds its defaults.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // exitCode() means something only after a normal exit.
    run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The options a help text describes, one "  --option" line each.
QStringList described_options(const QString& help)
{
    QStringList options;
    // MultilineOption makes ^ match at each line, and the two spaces keep options named in running
    // text out. "  --toggle-pause" gives "--toggle-pause"; a line with two spellings would give
    // just the first.
    static const QRegularExpression line(QStringLiteral("^  (--?[a-z-]+)"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(help); it.hasNext();)
        options << it.next().captured(1);
    return options;
}

}  // namespace

class TestProgramOptions : public QObject {
    Q_OBJECT
private slots:
    void answers_without_display_data();
    void answers_without_display();
};

void TestProgramOptions::answers_without_display_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out_start");
    QTest::addColumn<QStringList>("options");  // those the help describes; empty for --version

    const QString nalemi = QStringLiteral(NALEMI_PROGRAM);
    const QString editor = QStringLiteral(NALEMI_EDITOR);
    // In the order of the help text, since the lists are compared element by element.
    const QStringList nalemi_options{"--hidden",   "--help",  "--version", "--next",
                                     "--previous", "--pause", "--resume",  "--toggle-pause",
                                     "--show",     "--quit"};
    const QStringList editor_options{"--help", "--version"};
    QTest::newRow("nalemi --help")
        << nalemi << QStringList{"--help"} << "Usage: nalemi [--hidden]" << nalemi_options;
    QTest::newRow("nalemi --version")
        << nalemi << QStringList{"--version"} << "nalemi " NALEMI_VERSION "\n"
        << QStringList{};
    // A toolkit option in front: still nothing reaches the toolkit.
    QTest::newRow("nalemi -platform xcb --help")
        << nalemi << QStringList{"-platform", "xcb", "--help"} << "Usage: nalemi [--hidden]"
        << nalemi_options;
    QTest::newRow("nalemi --hidden --version")
        << nalemi << QStringList{"--hidden", "--version"} << "nalemi " NALEMI_VERSION "\n"
        << QStringList{};
    QTest::newRow("edit_json_messages --help")
        << editor << QStringList{"--help"} << "Usage: edit_json_messages" << editor_options;
    QTest::newRow("edit_json_messages --version")
        << editor << QStringList{"--version"} << "edit_json_messages " NALEMI_VERSION "\n"
        << QStringList{};
}

void TestProgramOptions::answers_without_display()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QString, out_start);
    QFETCH(QStringList, options);

    const Run run = run_without_display(program, args);
    // Checked before the exit code, so that a failure prints what the program complained about.
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.exit_code, 0);
    QVERIFY2(run.out.startsWith(out_start), qPrintable(run.out));
    // For --version the whole output must match, as startsWith() alone would let extra text after
    // it pass.
    if (options.isEmpty())
        QCOMPARE(run.out, out_start);
    else
        QCOMPARE(described_options(run.out), options);
}

// Runs on a QCoreApplication, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestProgramOptions)
#include "test_program_options.moc"
