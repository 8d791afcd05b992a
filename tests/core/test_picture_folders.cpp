// The user's picture folders: what a listing takes (recursively, by
// extension) and skips (hidden, not a regular file, loops, missing folders),
// the watcher's rescan, the excluded and failed pictures, and the fallback to
// the bundled pictures.
#include "core/picture_folders.h"
#include "tests/common/stderr_capture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QStringList BUNDLED = {"bg_one.jpeg", "bg_two.jpeg"};

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write("x") != 1)
        qFatal("cannot write %s", qPrintable(path));
}

void link_to(const QString& target, const QString& link)
{
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) != 0)
        qFatal("cannot link %s", qPrintable(link));
}

// Waits for the listing that set_folders or rescan started.
bool listed(PictureFolders& folders)
{
    return QTest::qWaitFor([&] { return !folders.listing(); }, 10000);
}

PictureFolders::Limits quick()
{
    PictureFolders::Limits limits;
    limits.settle_ms = 50;
    return limits;
}

}  // namespace

class TestPictureFolders : public QObject {
    Q_OBJECT

    // A folder of its own for each test.
    std::optional<QTemporaryDir> tmp;
    QString at(const QString& relative) const { return tmp->filePath(relative); }

private slots:
    void init()
    {
        tmp.emplace();
        QVERIFY(tmp->isValid());
    }

    void lists_pictures_recursively_and_skips_the_rest()
    {
        const QString root = at("mine");
        touch(root + "/a.jpg");
        touch(root + "/B.JPEG");
        touch(root + "/c.Png");
        touch(root + "/sub/d.webp");
        touch(root + "/sub/deeper/still/e.WEBP");
        // Skipped: other kinds, hidden files and folders, and a folder named
        // like a picture is a folder, whose pictures count.
        touch(root + "/notes.txt");
        touch(root + "/jpg");
        touch(root + "/.hidden.jpg");
        touch(root + "/.thumbnails/f.png");
        touch(root + "/album.jpg/g.png");
        // Not regular files: a FIFO, a dangling link, a link to itself.
        QCOMPARE(::mkfifo(QFile::encodeName(root + "/pipe.jpg").constData(), 0600), 0);
        link_to(root + "/nowhere.jpg", root + "/dangling.jpg");
        link_to(root + "/self.png", root + "/self.png");
        // Loops: a link back to the folder itself and one to its parent.
        link_to(root, root + "/sub/loop");
        link_to(tmp->path(), root + "/sub/deeper/up");
        // A link to a folder outside is followed, once.
        touch(at("elsewhere/h.jpg"));
        link_to(at("elsewhere"), root + "/linked");

        PictureFolders folders(BUNDLED, quick());
        folders.set_folders({root});
        QVERIFY(listed(folders));
        const QStringList want = {root + "/B.JPEG",
                                  root + "/a.jpg",
                                  root + "/c.Png",
                                  root + "/album.jpg/g.png",
                                  root + "/linked/h.jpg",
                                  root + "/sub/d.webp",
                                  root + "/sub/deeper/still/e.WEBP"};
        QCOMPARE(folders.listed(), want);
        QCOMPARE(folders.pictures(), BUNDLED + want);
    }

    void listing_does_not_hold_up_the_caller()
    {
        // Enough that the listing is still under way when set_folders returns.
        for (int d = 0; d < 50; ++d)
            for (int i = 0; i < 200; ++i)
                touch(at(QStringLiteral("many/%1/%2.jpg").arg(d).arg(i)));
        PictureFolders folders(BUNDLED, quick());
        QSignalSpy changed(&folders, &PictureFolders::pictures_changed);
        folders.set_folders({at("many")});
        // What was known stays in use meanwhile.
        QVERIFY(folders.listing());
        QCOMPARE(folders.pictures(), BUNDLED);
        QVERIFY(listed(folders));
        QCOMPARE(folders.listed().size(), 10000);
        QCOMPARE(changed.count(), 1);

        // Gone while listing: the thread is stopped, not waited out.
        auto* early = new PictureFolders(BUNDLED);
        early->set_folders({at("many")});
        QVERIFY(early->listing());
        delete early;

        // A second set while the first lists: the second wins.
        folders.set_folders({at("many/7")});
        folders.set_folders({at("many/3")});
        QVERIFY(listed(folders));
        QCOMPARE(folders.listed().size(), 200);
        QVERIFY(folders.listed().constFirst().startsWith(at("many/3/")));
    }

    void bounds_end_a_huge_tree()
    {
        QString deep = at("deep");
        for (int depth = 0; depth <= 12; ++depth) {
            touch(deep + QStringLiteral("/p%1.jpg").arg(depth));
            deep += "/d";
        }
        PictureFolders::Limits limits = quick();
        limits.max_depth = 5;
        limits.max_watched = 3;
        PictureFolders by_depth(BUNDLED, limits);
        by_depth.set_folders({at("deep")});
        QVERIFY(listed(by_depth));
        QCOMPARE(by_depth.listed().size(), 6);  // the root's, and five below it
        QVERIFY(by_depth.listed().constLast().endsWith("/p5.jpg"));
        QCOMPARE(by_depth.watched_folders(),
                 (QStringList{at("deep"), at("deep/d"), at("deep/d/d")}));

        for (int i = 0; i < 30; ++i)
            touch(at(QStringLiteral("wide/%1/p.png").arg(i, 2, 10, QChar('0'))));
        limits = quick();
        limits.max_folders = 11;  // the root and ten below it
        PictureFolders by_folders(BUNDLED, limits);
        by_folders.set_folders({at("wide")});
        QVERIFY(listed(by_folders));
        QCOMPARE(by_folders.listed().size(), 10);

        limits = quick();
        limits.max_pictures = 7;
        PictureFolders by_pictures(BUNDLED, limits);
        by_pictures.set_folders({at("wide"), at("deep")});
        QVERIFY(listed(by_pictures));
        QCOMPARE(by_pictures.listed().size(), 7);
    }

    void missing_folders_are_one_line_each()
    {
        touch(at("here/a.jpg"));
        touch(at("plain-file"));
        const QString gone = at("gone");
        StreamCapture out(STDOUT_FILENO);
        PictureFolders folders(BUNDLED, quick());
        folders.set_folders({gone, at("here"), at("plain-file"), at("here")});
        QVERIFY(listed(folders));
        // Listed again: the same folders are not reported again.
        folders.rescan();
        QVERIFY(listed(folders));
        const QString printed = out.finish();
        QCOMPARE(folders.listed(), QStringList{at("here/a.jpg")});
        QCOMPARE(printed.count('\n'), 2);
        QCOMPARE(printed.count(gone), 1);
        QVERIFY(printed.contains("Skipping picture folder " + gone + ": No such file"));
        QVERIFY(printed.contains(at("plain-file") + ": not a folder"));

        // Unwatched, so the next verse lists again: the folder is back.
        touch(gone + "/back.png");
        folders.rescan_if_unwatched();
        QVERIFY(folders.listing());
        QVERIFY(listed(folders));
        QCOMPARE(folders.listed(), (QStringList{gone + "/back.png", at("here/a.jpg")}));
        // Every folder there and watched: nothing to list for a verse.
        folders.set_folders({gone, at("here")});
        QVERIFY(listed(folders));
        folders.rescan_if_unwatched();
        QVERIFY(!folders.listing());
    }

    void a_flood_of_bad_folders_is_a_few_lines()
    {
        // A link loop in a folder's place, a relative path, a name too long and
        // one across lines, and a preferences file's worth of folders that are gone.
        link_to(at("loop"), at("loop"));
        const QString huge = at(QString(1 << 20, 'n'));
        QStringList many{at("loop"), "relative/pictures", huge, at("line\nbreak")};
        for (int i = 0; i < 100000; ++i)
            many << at(QStringLiteral("gone/%1").arg(i));
        touch(at("real/a.jpg"));
        many << at("real");
        StreamCapture out(STDOUT_FILENO);
        PictureFolders folders(BUNDLED, quick());
        folders.set_folders(many);
        QVERIFY(listed(folders));
        const QString printed = out.finish();
        QCOMPARE(folders.listed(), QStringList{at("real/a.jpg")});
        const QStringList lines = printed.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 21);
        QCOMPARE(lines.at(0),
                 "Skipping picture folder " + at("loop") + ": Too many levels of symbolic links");
        QCOMPARE(lines.at(1), "Skipping picture folder relative/pictures: not a full path");
        QVERIFY(lines.at(2).startsWith("Skipping picture folder " + at("nnn")));
        QVERIFY(lines.at(2).endsWith("…: File name too long"));
        QVERIFY(lines.at(2).size() < 400);
        QCOMPARE(lines.at(3),
                 "Skipping picture folder " + at("line?break") + ": No such file or directory");
        QCOMPARE(lines.constLast(), "Skipping 99984 more picture folders that cannot be listed");
    }

    void unreadable_folder_is_skipped()
    {
        if (::geteuid() == 0)
            QSKIP("root reads any folder");
        touch(at("shut/a.jpg"));
        touch(at("open/b.jpg"));
        QVERIFY(QFile::setPermissions(at("shut"), QFileDevice::Permissions()));
        StreamCapture out(STDOUT_FILENO);
        PictureFolders folders(BUNDLED, quick());
        folders.set_folders({at("shut"), at("open")});
        QVERIFY(listed(folders));
        const QString printed = out.finish();
        QFile::setPermissions(at("shut"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        QCOMPARE(folders.listed(), QStringList{at("open/b.jpg")});
        QVERIFY(printed.contains(at("shut") + ": Permission denied"));
    }

    void a_change_on_disk_lists_again()
    {
        touch(at("watched/a.jpg"));
        PictureFolders folders(BUNDLED, quick());
        folders.set_folders({at("watched")});
        QVERIFY(listed(folders));
        QCOMPARE(folders.listed(), QStringList{at("watched/a.jpg")});

        touch(at("watched/b.png"));
        QTRY_COMPARE(folders.listed(), (QStringList{at("watched/a.jpg"), at("watched/b.png")}));
        // A new folder is listed, and then watched itself.
        QVERIFY(QDir().mkpath(at("watched/new")));
        QTRY_VERIFY(folders.watched_folders().contains(at("watched/new")));
        touch(at("watched/new/c.webp"));
        QTRY_VERIFY(folders.listed().contains(at("watched/new/c.webp")));
        QVERIFY(QFile::remove(at("watched/a.jpg")));
        QTRY_VERIFY(!folders.listed().contains(at("watched/a.jpg")));
        QVERIFY(!folders.pictures().contains(at("watched/a.jpg")));
    }

    void a_burst_of_changes_is_one_listing()
    {
        touch(at("burst/first.jpg"));
        PictureFolders::Limits limits;
        limits.settle_ms = 1000;
        PictureFolders folders(BUNDLED, limits);
        folders.set_folders({at("burst")});
        QVERIFY(listed(folders));
        QSignalSpy listings(&folders, &PictureFolders::listed_folders);
        for (int i = 0; i < 20; ++i)
            touch(at(QStringLiteral("burst/%1.png").arg(i)));
        QTRY_COMPARE(folders.listed().size(), 21);
        QCOMPARE(listings.count(), 1);
    }

    void excluded_and_failed_pictures_leave_the_set()
    {
        touch(at("set/a.jpg"));
        touch(at("set/b.jpg"));
        PictureFolders folders(BUNDLED, quick());
        folders.set_folders({at("set")});
        QVERIFY(listed(folders));
        QSignalSpy changed(&folders, &PictureFolders::pictures_changed);

        folders.set_excluded({at("set/a.jpg"), "bg_two.jpeg"});
        QCOMPARE(folders.pictures(), (QStringList{"bg_one.jpeg", at("set/b.jpg")}));
        // The listing keeps it: only the set leaves it out.
        QVERIFY(folders.listed().contains(at("set/a.jpg")));
        folders.mark_failed(at("set/b.jpg"));
        QCOMPARE(folders.pictures(), QStringList{"bg_one.jpeg"});
        QCOMPARE(changed.count(), 2);

        // A failure is remembered through later listings.
        folders.rescan();
        QVERIFY(listed(folders));
        QCOMPARE(folders.pictures(), QStringList{"bg_one.jpeg"});
        folders.set_excluded({});
        QCOMPARE(folders.pictures(), (QStringList{"bg_one.jpeg", "bg_two.jpeg", at("set/a.jpg")}));
    }

    void bundled_pictures_are_optional_and_the_fallback()
    {
        PictureFolders folders(BUNDLED, quick());
        // Before any folder: what is known, the bundled pictures.
        QCOMPARE(folders.pictures(), BUNDLED);

        touch(at("own/a.jpg"));
        folders.set_include_bundled(false);
        folders.set_folders({at("own")});
        QVERIFY(listed(folders));
        QCOMPARE(folders.pictures(), QStringList{at("own/a.jpg")});

        // Nothing left of the folders: the bundled pictures, whatever was chosen.
        folders.set_excluded({at("own/a.jpg")});
        QCOMPARE(folders.pictures(), BUNDLED);
        folders.set_excluded({});
        folders.set_folders({at("nothing-here")});
        QVERIFY(listed(folders));
        QCOMPARE(folders.pictures(), BUNDLED);
        // The fallback still leaves out what failed, unless that leaves nothing.
        folders.mark_failed("bg_one.jpeg");
        QCOMPARE(folders.pictures(), QStringList{"bg_two.jpeg"});
        folders.mark_failed("bg_two.jpeg");
        QCOMPARE(folders.pictures(), BUNDLED);

        folders.set_include_bundled(true);
        folders.set_folders({at("own")});
        QVERIFY(listed(folders));
        QCOMPARE(folders.pictures(), QStringList{at("own/a.jpg")});
    }
};

QTEST_GUILESS_MAIN(TestPictureFolders)
#include "test_picture_folders.moc"
