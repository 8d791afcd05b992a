/*
 * Checks how open_document hands a file to the desktop's opener and how a failure comes back. The
 * tests put a small script or an empty folder in PATH, so that the outcome is under their control
 * and no real program starts. A failure to start shows at once in the return value and the error
 * text, while an opener that starts and then gives up is reported later through a callback tied to
 * a context object. That second part needs the event loop, hence the retrying checks. The hook and
 * PATH belong to the whole process, so each test that changes them has to put them back.
 */
#include "dialogs/document_opener.h"
#include "tests/common/stand_in_opener.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A stand-in for the desktop's opener that records its arguments, one a line;
// the record appears whole, through a rename.
bool write_fake_opener(const QString& dir, const QString& name, const QString& record)
{
    QFile script(dir + "/" + name);
    if (!script.open(QIODevice::WriteOnly))
        return false;
    // The first line of the record is the number of arguments, then comes one line for each. The
    // single arg call fills in all three places of the path, which the script puts in single
    // quotes, so the path itself must not contain one.
    script.write(
        QString("#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '%1.part'\n"
                "mv '%1.part' '%1'\n")
            .arg(record)
            .toUtf8());
    // Closing flushes the text to disk before the script can be run.
    script.close();
    return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Sets PATH for the length of a scope. The destructor puts the old value back even when a failed
// check returns from the test early.
class PathGuard {
public:
    explicit PathGuard(const QByteArray& path) : saved(qgetenv("PATH")) { qputenv("PATH", path); }
    ~PathGuard() { qputenv("PATH", saved); }

private:
    QByteArray saved;
};
}  // namespace

class TestDocumentOpener : public QObject {
    Q_OBJECT

private slots:
    void hook_replaces_and_restores();
    void path_reaches_opener_as_one_argument();
    void missing_opener_reports_failure();
    void opener_that_gives_up_is_reported_data();
    void opener_that_gives_up_is_reported();
    void no_report_once_the_context_is_gone();
};

void TestDocumentOpener::hook_replaces_and_restores()
{
    QString seen;
    // Refuses on purpose: both the false and the text must come through open_document unchanged.
    set_document_opener_hook([&](const QString& path, QString* error) {
        seen = path;
        *error = "refused";
        return false;
    });
    QString error;
    QVERIFY(!open_document("/tmp/some file.txt", &error));
    QCOMPARE(seen, QString("/tmp/some file.txt"));
    QCOMPARE(error, QString("refused"));

    // An empty function takes the hook away. The next call then looks for a real opener in a PATH
    // with nothing in it, so its result is of no interest; what counts is that the old hook stays
    // silent.
    set_document_opener_hook({});
    QTemporaryDir empty;
    PathGuard guard(empty.path().toLocal8Bit());
    seen.clear();
    open_document("/tmp/other.txt", &error);
    QVERIFY(seen.isEmpty());
}

void TestDocumentOpener::path_reaches_opener_as_one_argument()
{
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString record = bin.filePath("record");
    QVERIFY(write_fake_opener(bin.path(), "xdg-open", record));
    // The system's own tools stay reachable for the script itself.
    PathGuard guard((bin.path() + ":/usr/bin:/bin").toLocal8Bit());

    // Would exist only if a shell had read the path: the name below carries a touch command in $(
    // ), besides spaces, quotes and a semicolon.
    const QString canary = bin.filePath("shell-ran");
    const QString path = bin.filePath("My Notes $(touch " + canary + ") 'q' ; echo.txt");
    QFile(path).open(QIODevice::WriteOnly);

    QString error;
    QVERIFY2(open_document(path, &error), qPrintable(error));
    // open_document does not wait for the opener to finish, so the record may appear a little
    // after the call has returned.
    QTRY_VERIFY(QFile::exists(record));
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // One line for the count and one for the argument. Had the name been split at its spaces, both
    // the count and the number of lines would be larger.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QString("1"));
    // The service may hand over the path or its file URL; either way, intact.
    QVERIFY2(lines[1] == path || QUrl(lines[1]).toLocalFile() == path, qPrintable(lines[1]));
    QVERIFY(!QFile::exists(canary));
}

void TestDocumentOpener::missing_opener_reports_failure()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // With an empty folder as the whole PATH no opener can be found, so the failure must be known
    // by the time the call returns.
    PathGuard guard(empty.path().toLocal8Bit());
    QString error;
    QVERIFY(!open_document(empty.filePath("file.txt"), &error));
    QVERIFY(!error.isEmpty());
}

void TestDocumentOpener::opener_that_gives_up_is_reported_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");  // empty: none
    QTest::newRow("opened") << 0 << "";
    QTest::newRow("no program for it") << 3 << "no program to open notes.html was found";
    QTest::newRow("other failure") << 4 << "xdg-open could not open notes.html (exit status 4)";
}

void TestDocumentOpener::opener_that_gives_up_is_reported()
{
    QFETCH(int, status);
    QFETCH(QString, reason);
    StandInOpener opener(status);
    QVERIFY(opener.ok());
    const QString file = opener.dir() + "/notes.html";
    QFile(file).open(QIODevice::WriteOnly);

    QObject context;
    QStringList reported;
    QString error;
    // The call must succeed for every status, even 3 and 4: the opener did start, and its exit
    // status is known only later.
    QVERIFY2(open_document(file, &error, &context, [&](const QString& why) { reported << why; }),
             qPrintable(error));
    QTRY_VERIFY(QFile::exists(opener.ran_mark()));
    if (reason.isEmpty()) {
        // The opener has ended once QProcess has nothing left of it.
        QTRY_VERIFY(!QCoreApplication::instance()->findChild<QProcess*>());
        // That something does not happen cannot be waited for, so the list is looked at only once
        // the process object is gone.
        QVERIFY(reported.isEmpty());
    } else {
        QTRY_COMPARE(reported, QStringList{reason});
    }
}

void TestDocumentOpener::no_report_once_the_context_is_gone()
{
    StandInOpener opener(3);
    QVERIFY(opener.ok());
    QStringList reported;
    {
        // Lives only for this block, so it is destroyed right after the call returns. Status 3
        // would otherwise bring a report, as the test above shows.
        QObject context;
        QVERIFY(open_document(opener.dir() + "/gone.html", nullptr, &context,
                              [&](const QString& why) { reported << why; }));
    }
    // The list outlives the context, so a late report would still be recorded in it. The check
    // waits until the opener has run and its process object is gone.
    QTRY_VERIFY(QFile::exists(opener.ran_mark()));
    QTRY_VERIFY(!QCoreApplication::instance()->findChild<QProcess*>());
    QVERIFY(reported.isEmpty());
}

QTEST_MAIN(TestDocumentOpener)
#include "test_document_opener.moc"
