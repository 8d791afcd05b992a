// Where the programs look for their data: beside themselves (the bundle) or
// in share/nalemi next to their bin/ (an install under a prefix).
#include "app/base/app_directory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test runs resolve once for each row that resolve_data adds, and every run builds its own
// directory tree on disk.
class TestAppDirectory : public QObject {
    Q_OBJECT

private slots:
    void resolve_data();
    void resolve();
};

void TestAppDirectory::resolve_data()
{
    // Paths below a throwaway root; "prog" is the directory that holds the program.
    QTest::addColumn<QString>("prog");
    // Entries in files are created as files, those in dirs as directories, even when named like a
    // file.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("dirs");
    QTest::addColumn<QString>("expected");

    QTest::newRow("bundle") << "bundle" << QStringList{"bundle/messages.json"} << QStringList{}
                            << "bundle";
    QTest::newRow("installed") << "usr/bin" << QStringList{"usr/share/nalemi/messages.json"}
                               << QStringList{} << "usr/share/nalemi";
    // With messages.json in both places, the program's own directory wins.
    QTest::newRow("bundle beside an install") << "usr/bin"
        << QStringList{"usr/bin/messages.json", "usr/share/nalemi/messages.json"} << QStringList{}
        << "usr/bin";
    // Other data in the share directory is not enough; without messages.json the result falls back
    // to the program's directory.
    QTest::newRow("share without a verse list") << "usr/bin" << QStringList{"usr/share/nalemi/kjv.json"}
                                                << QStringList{} << "usr/bin";
    // Guards against a plain existence check, which a directory of that name would pass.
    QTest::newRow("verse list that is a directory") << "usr/bin" << QStringList{}
        << QStringList{"usr/share/nalemi/messages.json"} << "usr/bin";
    QTest::newRow("other program's share") << "usr/bin" << QStringList{"usr/share/other/messages.json"}
                                           << QStringList{} << "usr/bin";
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
    QVERIFY(base.mkpath(prog));
    for (const QString& d : dirs) QVERIFY(base.mkpath(d));
    for (const QString& f : files) {
        // Opening a file for writing does not create its parent directories.
        QVERIFY(base.mkpath(QFileInfo(base.filePath(f)).path()));
        QFile file(base.filePath(f));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[]");
    }

    QCOMPARE(app_directory::resolve(base.filePath(prog)), QDir::cleanPath(base.filePath(expected)));
}

// No application object is created, so the program directory has to be passed to resolve as an
// argument.
QTEST_APPLESS_MAIN(TestAppDirectory)
#include "test_app_directory.moc"
