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

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

using write_failures::entries_of;

namespace {

// While set, syncing a regular file fails as a failing disk makes it fail;
// directories still sync.
std::atomic<bool> file_sync_fails{false};

}  // namespace

// Takes the place of the C library's fsync in this program, the save included.
extern "C" int fsync(int fd)
{
    struct stat st;
    // The flag is tested first, so a normal run goes straight to the real call. The file type is
    // tested because a save may sync the folder too, and that must keep working while the file's
    // own sync fails.
    if (file_sync_fails && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // errno has to be set along with the -1, since the test expects the reason for EIO in the
        // save's error text.
        errno = EIO;
        return -1;
    }
    using Sync = int (*)(int);
    // RTLD_NEXT looks for the definition after this one, which is the C library's. Calling fsync
    // by its name would come back here without end. The static keeps the pointer, so the lookup is
    // made once.
    static const Sync real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

namespace {

// Serves as the user id and also as the group id, both in set_owner and in save_as_nobody.
constexpr uid_t NOBODY = 65534;

// Writes in place with plain QFile, so that preparing a test does not depend on the save being
// tested. The file is closed when f goes out of scope.
bool write_bytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Gives the permission bits with setuid, setgid and sticky, without the file type. stat follows
// links, so for a link this is the mode of the file it leads to. A path that cannot be read gives
// 0, which none of the tests expects as a mode.
mode_t mode_of(const QString& path)
{
    struct stat st;
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The tests compare the save's whole error text with this, so for a system error the save must
// report the plain strerror text and add no path or prefix.
QString reason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Writes through the helper itself (false) or through a producer that
// writes the temporary file by name, as the spreadsheet writer does (true).
bool save(bool producer, const QString& path, const QByteArray& bytes, QString* error)
{
    // Both ways must keep the same promises, which is why most tests here run once with false and
    // once with true.
    if (!producer)
        return save_file::save_to_file(path, bytes, error);
    return save_file::save_with(
        path,
        [&](const QString& temp, QString* why) {
            return save_file::write_temporary(temp, bytes, why);
        },
        error);
}

// `ran` has to be checked first. While it is false, the setup failed or the child ended without a
// proper report, and `ok` and `error` say nothing about the save.
struct ChildResult {
    bool ran = false;
    bool ok = false;
    QString error;
};

// Runs `setup` and then a save in a child process, and reports the save's
// result and reason; a setup that fails ends the child with nothing to report.
ChildResult save_in_child(const std::function<bool()>& setup,
                          const std::function<bool(QString*)>& save_it)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    // The user id and the file size limit belong to the whole process and could not simply be
    // undone, so they are changed in a copy of it. If the fork fails, nothing is written to the
    // pipe and the empty report leaves `ran` false.
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (!setup())
            _exit(2);
        QString error;
        const bool ok = save_it(&error);
        // The report is one character, 1 or 0, followed by the reason in UTF-8. A successful save
        // therefore still sends one byte, so an empty report can only mean that something went
        // wrong.
        const QByteArray report = QByteArray(ok ? "1" : "0") + error.toUtf8();
        const ssize_t written = write(fds[1], report.constData(), size_t(report.size()));
        // _exit ends the child on the spot. If it returned into the test instead, the destructor
        // of its QTemporaryDir would delete the folder that the parent still checks.
        _exit(written == report.size() ? 0 : 1);
    }
    // The parent must close its own writing end. While that stays open, the read below never sees
    // the end of the pipe and waits for ever.
    close(fds[1]);
    QByteArray report;
    char buf[512];
    ssize_t n;
    // The pipe is emptied before waitpid. The other way round, a report larger than the pipe's
    // buffer would block the child in its write and the parent in its wait.
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        report.append(buf, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ChildResult r;
    // A child killed by a signal, a failed setup (exit code 2) and a report cut short (exit code
    // 1) all count as not run.
    r.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !report.isEmpty();
    r.ok = report.startsWith('1');
    r.error = QString::fromUtf8(report.mid(1));
    return r;
}

// The save in a child process whose files may grow to `limit` bytes at most.
ChildResult save_in_limited_child(bool producer, const QString& path, const QByteArray& bytes,
                                  rlim_t limit)
{
    return save_in_child(
        [limit] {
            // The limit is set in the setup, which runs after the fork, so the files of the test
            // program itself are not held to it.
            write_failures::limit_file_size_here(limit);
            return true;
        },
        [&](QString* error) { return save(producer, path, bytes, error); });
}

// Runs a save in a child process that is the user nobody (root only), and
// reports its result and reason.
ChildResult save_as_nobody(const std::function<bool(QString*)>& save_it)
{
    // The group is changed first, because a process that has given up root may no longer change
    // its group. If either call fails, the setup fails and the save is not tried with root's
    // rights.
    return save_in_child([] { return setgid(NOBODY) == 0 && setuid(NOBODY) == 0; }, save_it);
}

bool set_owner(const QString& path, uid_t uid)
{
    // lchown changes a link itself and not the file behind it. The tests on planted links depend
    // on that, since chown would give away the target and leave the link to root.
    return lchown(QFile::encodeName(path).constData(), uid, gid_t(uid)) == 0;
}

bool set_age(const QString& path, int seconds)
{
    // The first entry is the access time and the second the modification time, and both are moved
    // back by `seconds`. lutimes sets them on a link itself, so a link can be made old without
    // touching its target.
    struct timeval times[2];
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    return lutimes(QFile::encodeName(path).constData(), times) == 0;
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
        // A new file asks for 0666 less the umask: 0666 without 022 is 0644, and without 077 it is
        // 0600. A temporary file created as 0600 and merely renamed would pass the second row and
        // fail the first.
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
        // The umask holds for the whole process. It is put back right after the save and before
        // the first check, because a failing check returns from the function and would leave the
        // mask to the tests that follow.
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
        // Root may write a read-only file; the user may not (see write_protected_file_is_kept).
        if (geteuid() == 0)
            QTest::newRow("bytes, read-only 0444, as root") << false << 0444;
        // With the common umask of 022, creating a file with 0664 would give 0644. The group's
        // write bit survives only if the save sets the old mode explicitly.
        QTest::newRow("producer, group-writable 0664") << true << 0664;
    }
    void replacing_keeps_permissions()
    {
        QFETCH(bool, producer);
        QFETCH(int, mode);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("old.json");
        // The old content is longer on purpose: if the new bytes were written over it without
        // cutting the file, its tail would still be there in the comparison.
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
        // The @ stands for the temporary folder, whose name is not known until the test runs.
        QTest::newRow("absolute link")
            << QStringList{"a/list.json", "@/b/real.json"} << "a/list.json"
            << "b/real.json";
        // The first link leads to middle.json beside it, and that one to ../b/real.json. A
        // relative target counts from the folder of the link that holds it, not from the working
        // directory.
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
        // 0604 is a mode that no usual umask produces, so finding it afterwards shows that it was
        // taken from the old file.
        QCOMPARE(chmod(QFile::encodeName(dir.filePath("b/real.json")).constData(), 0604), 0);
        // Takes the list two at a time, the link's name and then its target. The copy of the
        // target is needed because replace() changes the string it is called on.
        for (int i = 0; i + 1 < links.size(); i += 2) {
            QString target = links[i + 1];
            target.replace('@', dir.path());
            QCOMPARE(symlink(QFile::encodeName(target).constData(),
                             QFile::encodeName(dir.filePath(links[i])).constData()),
                     0);
        }
        // Taken after the links are made and before the save, so the later comparison shows a
        // temporary file left beside the link as well as a link that has gone.
        const QStringList in_a = entries_of(dir.filePath("a"));
        const QString link_target = QFileInfo(dir.filePath(saved)).symLinkTarget();

        QString error;
        QVERIFY2(save_file::save_to_file(dir.filePath(saved), "new", &error), qPrintable(error));
        QVERIFY(QFileInfo(dir.filePath(saved)).isSymLink());
        QCOMPARE(QFileInfo(dir.filePath(saved)).symLinkTarget(), link_target);
        QCOMPARE(read_bytes(dir.filePath(real)), QByteArray("new"));
        // With the dangling link, new.json did not exist before, so there is no old mode for it to
        // keep.
        if (real.endsWith("real.json"))
            QCOMPARE(int(mode_of(dir.filePath(real))), 0604);
        QCOMPARE(entries_of(dir.filePath("a")), in_a);
        // In the dangling case new.json joins the untouched real.json. It is put in front because
        // the listing is compared in sorted order.
        QStringList in_b{"real.json"};
        if (!real.endsWith("real.json"))
            in_b.prepend(QFileInfo(real).fileName());
        QCOMPARE(entries_of(dir.filePath("b")), in_b);
    }

    // In most rows the reason is the system's own text. A fifo has no fitting error number, so
    // there the save gives its own sentence with the path, in which @ is again replaced by the
    // temporary folder.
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
        // The link names itself, so following it never arrives at a file. The save has to give up
        // with ELOOP instead of going round.
        QCOMPARE(symlink("loop", QFile::encodeName(dir.filePath("loop")).constData()), 0);
        // Nothing reads from this fifo, so a save that opened it for writing in the usual way
        // would block here instead of failing.
        QCOMPARE(mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
        const QStringList before = entries_of(dir.path());
        // Both ways run in the same folder. That works because a refused save must leave nothing
        // behind, so the second starts from the same state as the first.
        for (bool producer : {false, true}) {
            QString error;
            QVERIFY(!save(producer, dir.filePath(name), "x", &error));
            QCOMPARE(error, QString(expected).replace('@', dir.path()));
            QCOMPARE(entries_of(dir.path()), before);
            // Checked apart from the outer listing, because a save given a folder could leave its
            // temporary file inside that folder.
            QVERIFY(entries_of(dir.filePath("taken")).isEmpty());
        }
    }

    // A write that fails part-way, small or large, through either entry point.
    void failure_keeps_the_old_file_data()
    {
        QTest::addColumn<bool>("producer");
        QTest::addColumn<bool>("full_disk");  // else a file size limit
        QTest::addColumn<int>("size");
        // Two ways, two causes and two sizes make eight rows. The small size may fit in a buffer
        // and fail only when that is flushed, while 1 MiB is more likely to fail in the middle of
        // writing.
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
        // Declared after `dir`, so it is destroyed first, while the folder it was mounted on still
        // exists. It stays null in the rows with a size limit.
        std::unique_ptr<write_failures::FullDisk> disk;
        if (full_disk) {
            disk = std::make_unique<write_failures::FullDisk>(dir.path());
            if (!disk->mounted())
                QSKIP(qPrintable(disk->why_not()));
        }
        const QString path = dir.filePath("settings.json");
        const QByteArray old = "{\"old\": true}";
        // The old file is written before the disk is filled, as afterwards there would be no room
        // for it.
        QVERIFY(write_bytes(path, old));
        const QByteArray bytes(size, 'n');

        QString error;
        if (full_disk) {
            QVERIFY(disk->fill());
            QVERIFY(!save(producer, path, bytes, &error));
        } else {
            // 50 bytes is less than both sizes, so each save hits the limit. The child must live
            // to report EFBIG: if the signal for an exceeded limit killed it, `ran` would be
            // false.
            const ChildResult r = save_in_limited_child(producer, path, bytes, 50);
            QVERIFY(r.ran);
            QVERIFY(!r.ok);
            error = r.error;
        }
        QCOMPARE(error, reason(full_disk ? ENOSPC : EFBIG));
        QCOMPARE(read_bytes(path), old);
        QCOMPARE(entries_of(dir.path()), QStringList{"settings.json"});
    }

    // A disk that fails to sync: the rename must not put unsynced bytes in place.
    void failed_sync_keeps_the_old_file()
    {
        for (bool producer : {false, true}) {
            QTemporaryDir dir;
            QVERIFY(dir.isValid());
            const QString path = dir.filePath("settings.json");
            QVERIFY(write_bytes(path, "old"));
            QString error;
            // The flag is set for the save alone and cleared before the checks. A failing check
            // returns at once, and a flag still set would break the saves of the later tests.
            file_sync_fails = true;
            const bool ok = save(producer, path, "new", &error);
            file_sync_fails = false;
            QVERIFY2(!ok, producer ? "producer" : "bytes");
            QCOMPARE(error, reason(EIO));
            QCOMPARE(read_bytes(path), QByteArray("old"));
            QCOMPARE(entries_of(dir.path()), QStringList{"settings.json"});
        }
    }

    // A user who makes the file read-only keeps it as it is, though the
    // folder would let a rename replace it.
    void write_protected_file_is_kept()
    {
        for (bool producer : {false, true}) {
            QTemporaryDir dir;
            QVERIFY(dir.isValid());
            // A folder of its own lets the root case hand over folder and file together and leave
            // the temporary folder with root.
            const QString folder = dir.filePath("mine");
            QVERIFY(QDir().mkdir(folder));
            const QString path = folder + "/settings.json";
            QVERIFY(write_bytes(path, "locked"));
            QCOMPARE(chmod(QFile::encodeName(path).constData(), 0444), 0);
            const auto save_it = [&](QString* why) { return save(producer, path, "new", why); };
            ChildResult r;
            // Permission bits do not stop root from writing, so as root the save has to run as
            // another user for the read-only mode to count.
            if (geteuid() == 0) {
                // QTemporaryDir creates its folder for the owner alone. Without 0755 the other
                // user could not reach the file at all, and EACCES would come from the path
                // instead of the file's own mode.
                QCOMPARE(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
                // The user owns the folder as well and may rename files in it. So the refusal must
                // come from the save looking at the file's mode, since the rename itself would
                // succeed.
                QVERIFY(set_owner(folder, NOBODY) && set_owner(path, NOBODY));
                r = save_as_nobody(save_it);
            } else {
                r.ran = true;
                r.ok = save_it(&r.error);
            }
            QVERIFY(r.ran);
            QVERIFY(!r.ok);
            QCOMPARE(r.error, reason(EACCES));
            QCOMPARE(read_bytes(path), QByteArray("locked"));
            QCOMPARE(int(mode_of(path)), 0444);
            QCOMPARE(entries_of(folder), QStringList{"settings.json"});
        }
    }

    // Run as root with a user's folders: a link the user planted must not
    // lead the save to a file only root may write.
    void links_of_other_users_are_refused_data()
    {
        QTest::addColumn<bool>("users_folder");  // the folder is the other user's too
        QTest::addColumn<bool>("dangling");
        QTest::addColumn<bool>("second_hop");  // the first link is root's, the next one not
        QTest::newRow("in root's folder") << false << false << false;
        QTest::newRow("in the user's own folder") << true << false << false;
        QTest::newRow("dangling, in the user's folder") << true << true << false;
        QTest::newRow("the second link of a chain") << false << false << true;
    }
    void links_of_other_users_are_refused()
    {
        QFETCH(bool, users_folder);
        QFETCH(bool, dangling);
        QFETCH(bool, second_hop);
        if (geteuid() != 0)
            QSKIP("giving a link to another user needs root");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath("home") && QDir(dir.path()).mkpath("root_only"));
        const QString secret = dir.filePath("root_only/shadow");
        QVERIFY(write_bytes(secret, "root's"));
        const QString aim = dangling ? dir.filePath("root_only/new") : secret;
        const QString link = dir.filePath("home/settings.json");
        // `planted` is the link that will belong to the other user. It is the saved name itself,
        // except in the chain, where root's settings.json leads to the user's "middle". The
        // expected error names `planted`, so each link on the way has to be checked, not just the
        // first.
        QString planted = link;
        if (second_hop) {
            planted = dir.filePath("home/middle");
            QCOMPARE(symlink("middle", QFile::encodeName(link).constData()), 0);
        }
        QCOMPARE(
            symlink(QFile::encodeName(aim).constData(), QFile::encodeName(planted).constData()), 0);
        QVERIFY(set_owner(planted, NOBODY));
        if (users_folder)
            QVERIFY(set_owner(dir.filePath("home"), NOBODY));
        const QStringList home = entries_of(dir.filePath("home"));

        for (bool producer : {false, true}) {
            QString error;
            QVERIFY(!save(producer, link, "new", &error));
            QCOMPARE(error,
                     planted + " is a symbolic link that another user owns; it is not followed");
            QCOMPARE(read_bytes(secret), QByteArray("root's"));
            // For the dangling link this is the check that matters: "new" would appear here if the
            // save had followed the link and created its target.
            QCOMPARE(entries_of(dir.filePath("root_only")), QStringList{"shadow"});
            QCOMPARE(entries_of(dir.filePath("home")), home);
        }
    }

    // A link root made (a system's own) still leads another user's save.
    void root_links_lead_other_users()
    {
        if (geteuid() != 0)
            QSKIP("switching to another user needs root");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QCOMPARE(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        QVERIFY(QDir(dir.path()).mkpath("data"));
        const QString real = dir.filePath("data/real.json");
        QVERIFY(write_bytes(real, "old"));
        // The user owns the folder, to create and rename files there, and the real file. The link
        // is made afterwards and stays root's, which is the case under test.
        QVERIFY(set_owner(dir.filePath("data"), NOBODY) && set_owner(real, NOBODY));
        const QString link = dir.filePath("data/list.json");
        QCOMPARE(symlink("real.json", QFile::encodeName(link).constData()), 0);
        const ChildResult r =
            save_as_nobody([&](QString* why) { return save_file::save_to_file(link, "new", why); });
        QVERIFY(r.ran);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(read_bytes(real), QByteArray("new"));
    }

    // What killed saves left: only this target's, only this user's, only old ones go.
    void stale_temporaries_are_removed()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("settings.json");
        QVERIFY(write_bytes(path, "old"));
        struct Leftover {
            QString name;
            int age;
            bool others;  // owned by another user (root only)
            bool removed;
        };
        // The names that may go have the target's name, eight hexadecimal digits and .tmp.
        // "notatemp" has eight characters too but is not hexadecimal. The ages fix the limit
        // loosely: 5 seconds must be spared and 120 must not.
        std::vector<Leftover> leftovers = {
            {".settings.json.0badf00d.tmp", 120, false, true},
            {".settings.json.1234abcd.tmp", 600000, false, true},
            {".settings.json.89abcdef.tmp", 5, false, false},         // maybe a save under way
            {".messages.json.0badf00d.tmp", 120, false, false},       // another target's
            {".settings.json.notatemp.tmp", 120, false, false},       // not a name a save gives
            {".settings.json.0badf00d.tmp.keep", 120, false, false},  // nor this
        };
        if (geteuid() == 0)
            leftovers.push_back({".settings.json.00000001.tmp", 120, true, false});
        for (const Leftover& l : leftovers) {
            QVERIFY(write_bytes(dir.filePath(l.name), "half"));
            // The age is set after the content, because writing would bring the modification time
            // back to now.
            QVERIFY(set_age(dir.filePath(l.name), l.age));
            if (l.others)
                QVERIFY(set_owner(dir.filePath(l.name), NOBODY));
        }
        // A link by such a name is no temporary file, whatever it points at.
        QCOMPARE(
            symlink("settings.json",
                    QFile::encodeName(dir.filePath(".settings.json.00000002.tmp")).constData()),
            0);
        // The link is made as old as the files that are removed, so its age cannot be what saves
        // it.
        QVERIFY(set_age(dir.filePath(".settings.json.00000002.tmp"), 120));

        QString error;
        QVERIFY2(save_file::save_to_file(path, "new", &error), qPrintable(error));
        QStringList expected{"settings.json", ".settings.json.00000002.tmp"};
        for (const Leftover& l : leftovers)
            if (!l.removed)
                expected << l.name;
        // Both lists are sorted in the same way, since the expected one is put together in the
        // order of the table and not of the folder.
        expected.sort();
        QStringList left = entries_of(dir.path());
        left.sort();
        QCOMPARE(left, expected);
        QCOMPARE(read_bytes(path), QByteArray("new"));
    }

    // In the first two rows the producer itself says that it failed. In the third it reports
    // success although its file is gone, and the save has to find that out.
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
                // The name is kept for the check after the save that the temporary file lay in the
                // target's folder. A rename replaces a file in one step only within one file
                // system.
                seen_temp = temp;
                write_bytes(temp, "half");
                // remove() returns true when it worked, so the producer claims success here. The
                // ENOENT in the table must come from the save's own work on the missing file.
                if (what == "remove")
                    return QFile::remove(temp);
                if (what == "fail")
                    *why = "the writer gave up";
                // Reached by both failing rows. For "fail silently" `why` is left untouched, and
                // the save must supply a general reason instead of an empty one.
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
