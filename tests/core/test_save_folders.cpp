// Where the save dialogs start, with a home folder of the test's own.
#include "core/save_folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Kind = SaveFolders::Kind;
// Needed for the "kind" column: QtTest stores the values of each row by their meta type.
Q_DECLARE_METATYPE(SaveFolders::Kind)

class TestSaveFolders : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;
    QByteArray saved_home, saved_config;

    // A null value means the variable was not set when init ran, so it is unset again; one that
    // was set but empty comes back as empty.
    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QString in_home(const QString& name) const { return QDir(home->path()).filePath(name); }
    // mkpath also creates parents, so "verses/shots" makes "verses" as well.
    void make_folders(const QStringList& names)
    {
        for (const QString& name : names)
            QVERIFY(QDir(home->path()).mkpath(name));
    }

private slots:
    // QtTest calls this before each test function and each data row, so no row sees folders made
    // by another. The old values are read before the variables are overwritten.
    void init()
    {
        saved_home = qgetenv("HOME");
        saved_config = qgetenv("XDG_CONFIG_HOME");
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        qputenv("HOME", QFile::encodeName(home->path()));
        // Without this, an XDG_CONFIG_HOME set in the session running the tests could lead to that
        // user's own user-dirs.dirs.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(in_home(".config")));
    }

    // Runs after a failed row too, so the environment is put back either way.
    void cleanup()
    {
        restore("HOME", saved_home);
        restore("XDG_CONFIG_HOME", saved_config);
    }

    void first_start_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("folders");  // made in the home folder
        QTest::addColumn<QString>("user_dirs");    // the desktop's user-dirs.dirs, if any
        QTest::addColumn<QString>("start");        // in the home folder; empty is home itself
        QTest::newRow("screenshot")
            << Kind::Screenshot << QStringList{"Pictures", "Documents"} << QString() << "Pictures";
        QTest::newRow("spreadsheet") << Kind::Spreadsheet << QStringList{"Pictures", "Documents"}
                                     << QString() << "Documents";
        // Both folders exist, so this row passes only if user-dirs.dirs wins over the plain name
        // Pictures.
        QTest::newRow("the desktop's own names")
            << Kind::Screenshot << QStringList{"Pictures", "Bilder"}
            << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
            << "Bilder";
        QTest::newRow("no Documents folder")
            << Kind::Spreadsheet << QStringList{"Pictures"} << QString() << QString();
        // Pictures exists, but the desktop names Bilder: the start is then the home folder, not
        // Pictures.
        QTest::newRow("a named folder that is not there")
            << Kind::Screenshot << QStringList{"Pictures"} << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
            << QString();
    }

    void first_start()
    {
        QFETCH(Kind, kind);
        QFETCH(QStringList, folders);
        QFETCH(QString, user_dirs);
        QFETCH(QString, start);
        make_folders(folders);
        if (!user_dirs.isEmpty()) {
            make_folders({".config"});
            // Leaving this block destroys f and closes the file, so the bytes are on disk before
            // SaveFolders is asked.
            QFile f(in_home(".config/user-dirs.dirs"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(user_dirs.toUtf8());
        }
        const QString expected = start.isEmpty() ? home->path() : in_home(start);
        QCOMPARE(SaveFolders().start(kind), expected);
    }

    void then_the_folder_last_used()
    {
        make_folders({"Pictures", "Documents", "verses/shots"});
        SaveFolders folders;
        // first.png is never created: only the folder part of the path has to exist.
        folders.used(Kind::Screenshot, in_home("verses/shots/first.png"));
        QCOMPARE(folders.start(Kind::Screenshot), in_home("verses/shots"));
        // Each kind keeps its own.
        QCOMPARE(folders.start(Kind::Spreadsheet), in_home("Documents"));
        folders.used(Kind::Spreadsheet, in_home("verses/list.xlsx"));
        QCOMPARE(folders.start(Kind::Spreadsheet), in_home("verses"));
        QCOMPARE(folders.start(Kind::Screenshot), in_home("verses/shots"));
        // A folder removed since falls back to the standard one.
        QVERIFY(QDir(in_home("verses/shots")).removeRecursively());
        // "verses" still exists, but the fallback is Pictures, not the nearest parent that is
        // left.
        QCOMPARE(folders.start(Kind::Screenshot), in_home("Pictures"));
        QCOMPARE(folders.start(Kind::Spreadsheet), in_home("verses"));
    }
};

QTEST_APPLESS_MAIN(TestSaveFolders)
#include "test_save_folders.moc"
