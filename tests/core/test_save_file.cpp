// The durable save every writer uses: what it keeps of the old file (links,
// permissions), what it refuses, and that a failure part-way leaves the old
// bytes and no temporary file.
#include "core/save_file.h"
#include "tests/common/files.h"
#include "tests/common/write_failures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using write_failures::entries_of;

namespace {

bool write_bytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

mode_t mode_of(const QString& path)
{
    struct stat st;
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

QString reason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Writes through the helper itself (false) or through a producer that
// writes the temporary file by name, as the spreadsheet writer does (true).
bool save(bool producer, const QString& path, const QByteArray& bytes, QString* error)
{
    if (!producer)
        return save_file::save_to_file(path, bytes, error);
    return save_file::save_with(
        path,
        [&](const QString& temp, QString* why) {
            return save_file::write_temporary(temp, bytes, why);
        },
        error);
}

struct ChildResult {
    bool ran = false;
    bool ok = false;
    QString error;
};

// The save in a child process whose files may grow to `limit` bytes at most.
ChildResult save_in_limited_child(bool producer, const QString& path, const QByteArray& bytes,
                                  rlim_t limit)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        write_failures::limit_file_size_here(limit);
        QString error;
        const bool ok = save(producer, path, bytes, &error);
        const QByteArray report = QByteArray(ok ? "1" : "0") + error.toUtf8();
        const ssize_t written = write(fds[1], report.constData(), size_t(report.size()));
        _exit(written == report.size() ? 0 : 1);
    }
    close(fds[1]);
    QByteArray report;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        report.append(buf, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ChildResult r;
    r.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !report.isEmpty();
    r.ok = report.startsWith('1');
    r.error = QString::fromUtf8(report.mid(1));
    return r;
}

}  // namespace

class TestSaveFile : public QObject {
    Q_OBJECT

private slots:
    void new_file_follows_the_umask_data()
    {
        QTest::addColumn<bool>("producer");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("mode");
        for (bool producer : {false, true}) {
            const char* how = producer ? "producer" : "bytes";
            QTest::addRow("%s, umask 022", how) << producer << 022 << 0644;
            QTest::addRow("%s, umask 077", how) << producer << 077 << 0600;
        }
    }
    void new_file_follows_the_umask()
    {
        QFETCH(bool, producer);
        QFETCH(int, mask);
        QFETCH(int, mode);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("new.json");
        const mode_t saved = umask(mode_t(mask));
        QString error;
        const bool ok = save(producer, path, "{}", &error);
        umask(saved);
        QVERIFY2(ok, qPrintable(error));
        QCOMPARE(read_bytes(path), QByteArray("{}"));
        QCOMPARE(int(mode_of(path)), mode);
        QCOMPARE(entries_of(dir.path()), QStringList{"new.json"});
    }

    void replacing_keeps_permissions_data()
    {
        QTest::addColumn<bool>("producer");
        QTest::addColumn<int>("mode");
        QTest::newRow("bytes, 0640") << false << 0640;
        QTest::newRow("producer, 0640") << true << 0640;
        QTest::newRow("bytes, read-only 0444") << false << 0444;
        QTest::newRow("producer, group-writable 0664") << true << 0664;
    }
    void replacing_keeps_permissions()
    {
        QFETCH(bool, producer);
        QFETCH(int, mode);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("old.json");
        QVERIFY(write_bytes(path, "the old content, longer than the new"));
        QCOMPARE(chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        QString error;
        QVERIFY2(save(producer, path, "new", &error), qPrintable(error));
        QCOMPARE(read_bytes(path), QByteArray("new"));
        QCOMPARE(int(mode_of(path)), mode);
        QCOMPARE(entries_of(dir.path()), QStringList{"old.json"});
    }

    void links_stay_links_data()
    {
        QTest::addColumn<QStringList>("links");  // name -> target pairs, made in order
        QTest::addColumn<QString>("saved");      // the name the save is given
        QTest::addColumn<QString>("real");       // the file that gets the content
        QTest::newRow("relative link")
            << QStringList{"a/list.json", "../b/real.json"} << "a/list.json"
            << "b/real.json";
        QTest::newRow("absolute link")
            << QStringList{"a/list.json", "@/b/real.json"} << "a/list.json"
            << "b/real.json";
        QTest::newRow("link to a link")
            << QStringList{"a/list.json", "middle.json", "a/middle.json", "../b/real.json"}
            << "a/list.json"
            << "b/real.json";
        QTest::newRow("dangling link")
            << QStringList{"a/list.json", "../b/new.json"} << "a/list.json"
            << "b/new.json";
    }
    void links_stay_links()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, saved);
        QFETCH(QString, real);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath("a") && QDir(dir.path()).mkpath("b"));
        QVERIFY(write_bytes(dir.filePath("b/real.json"), "old"));
        QCOMPARE(chmod(QFile::encodeName(dir.filePath("b/real.json")).constData(), 0604), 0);
        for (int i = 0; i + 1 < links.size(); i += 2) {
            QString target = links[i + 1];
            target.replace('@', dir.path());
            QCOMPARE(symlink(QFile::encodeName(target).constData(),
                             QFile::encodeName(dir.filePath(links[i])).constData()),
                     0);
        }
        const QStringList in_a = entries_of(dir.filePath("a"));
        const QString link_target = QFileInfo(dir.filePath(saved)).symLinkTarget();

        QString error;
        QVERIFY2(save_file::save_to_file(dir.filePath(saved), "new", &error), qPrintable(error));
        QVERIFY(QFileInfo(dir.filePath(saved)).isSymLink());
        QCOMPARE(QFileInfo(dir.filePath(saved)).symLinkTarget(), link_target);
        QCOMPARE(read_bytes(dir.filePath(real)), QByteArray("new"));
        if (real.endsWith("real.json"))
            QCOMPARE(int(mode_of(dir.filePath(real))), 0604);
        QCOMPARE(entries_of(dir.filePath("a")), in_a);
        QStringList in_b{"real.json"};
        if (!real.endsWith("real.json"))
            in_b.prepend(QFileInfo(real).fileName());
        QCOMPARE(entries_of(dir.filePath("b")), in_b);
    }

    void refused_targets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a directory") << "taken" << reason(EISDIR);
        QTest::newRow("a link to a directory") << "to_taken" << reason(EISDIR);
        QTest::newRow("a missing directory") << "missing/file.json" << reason(ENOENT);
        QTest::newRow("a link loop") << "loop" << reason(ELOOP);
        QTest::newRow("no file name") << "taken/" << reason(EISDIR);
        QTest::newRow("not a regular file") << "fifo"
                                            << "@/fifo is not a regular file";
    }
    void refused_targets()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir("taken"));
        QCOMPARE(symlink("taken", QFile::encodeName(dir.filePath("to_taken")).constData()), 0);
        QCOMPARE(symlink("loop", QFile::encodeName(dir.filePath("loop")).constData()), 0);
        QCOMPARE(mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
        const QStringList before = entries_of(dir.path());
        for (bool producer : {false, true}) {
            QString error;
            QVERIFY(!save(producer, dir.filePath(name), "x", &error));
            QCOMPARE(error, QString(expected).replace('@', dir.path()));
            QCOMPARE(entries_of(dir.path()), before);
            QVERIFY(entries_of(dir.filePath("taken")).isEmpty());
        }
    }

    // A write that fails part-way, small or large, through either entry point.
    void failure_keeps_the_old_file_data()
    {
        QTest::addColumn<bool>("producer");
        QTest::addColumn<bool>("full_disk");  // else a file size limit
        QTest::addColumn<int>("size");
        for (bool producer : {false, true})
            for (bool full_disk : {false, true})
                for (int size : {100, 1 << 20}) {
                    QTest::addRow("%s, %s, %d bytes", producer ? "producer" : "bytes",
                                  full_disk ? "full disk" : "size limit", size)
                        << producer << full_disk << size;
                }
    }
    void failure_keeps_the_old_file()
    {
        QFETCH(bool, producer);
        QFETCH(bool, full_disk);
        QFETCH(int, size);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::unique_ptr<write_failures::FullDisk> disk;
        if (full_disk) {
            disk = std::make_unique<write_failures::FullDisk>(dir.path());
            if (!disk->mounted())
                QSKIP(qPrintable(disk->why_not()));
        }
        const QString path = dir.filePath("settings.json");
        const QByteArray old = "{\"old\": true}";
        QVERIFY(write_bytes(path, old));
        const QByteArray bytes(size, 'n');

        QString error;
        if (full_disk) {
            QVERIFY(disk->fill());
            QVERIFY(!save(producer, path, bytes, &error));
        } else {
            const ChildResult r = save_in_limited_child(producer, path, bytes, 50);
            QVERIFY(r.ran);
            QVERIFY(!r.ok);
            error = r.error;
        }
        QCOMPARE(error, reason(full_disk ? ENOSPC : EFBIG));
        QCOMPARE(read_bytes(path), old);
        QCOMPARE(entries_of(dir.path()), QStringList{"settings.json"});
    }

    void producer_failures_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        QTest::newRow("reports a reason") << "fail"
                                          << "the writer gave up";
        QTest::newRow("gives no reason") << "fail silently"
                                         << "the file could not be written";
        QTest::newRow("removes the file") << "remove" << reason(ENOENT);
    }
    void producer_failures()
    {
        QFETCH(QString, what);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("out.xlsx");
        QVERIFY(write_bytes(path, "old"));
        QString seen_temp;
        QString error;
        const bool ok = save_file::save_with(
            path,
            [&](const QString& temp, QString* why) {
                seen_temp = temp;
                write_bytes(temp, "half");
                if (what == "remove")
                    return QFile::remove(temp);
                if (what == "fail")
                    *why = "the writer gave up";
                return false;
            },
            &error);
        QVERIFY(!ok);
        QCOMPARE(error, expected);
        // The producer was handed a file beside the target.
        QCOMPARE(QFileInfo(seen_temp).absolutePath(), QFileInfo(path).absolutePath());
        QCOMPARE(read_bytes(path), QByteArray("old"));
        QCOMPARE(entries_of(dir.path()), QStringList{"out.xlsx"});
    }
};

QTEST_GUILESS_MAIN(TestSaveFile)
#include "test_save_file.moc"
