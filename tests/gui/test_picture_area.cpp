// PictureArea by itself, over a bare label: which picture comes next, when
// it is rendered and at what size, and what the cache keeps. On a display of
// its own, whose work area one test makes smaller than the screen.
#include "app/picture_area.h"
#include "tests/gui/gui_test_base.h"

#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// At a ratio of 2, a label of 400 by 300 gives 800 by 600. Renderings and cache keys are counted
// in these pixels, so expected sizes go through here instead of using the label's own size.
QSize device_pixels(const QLabel& l) { return l.size() * l.devicePixelRatio(); }

// The colour at the middle of what the label shows.
QColor shown_colour(const QLabel& l)
{
    // Needs a pixmap on the label: a null one gives a null image, which has no pixel to read.
    const QImage image = l.pixmap().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Renderings come back from worker threads: this waits for them all.
bool settled(const PictureArea& a)
{
    // Waits by running the event loop, which lets results queued for this thread arrive. After ten
    // seconds it gives up and returns false, so the call belongs inside QVERIFY.
    return QTest::qWaitFor([&] { return !a.busy(); }, 10000);
}

// The given indices in turn, then counting up, so that a pick that must
// differ from the current picture always ends.
RandomIndex indices(std::vector<qsizetype> list)
{
    // The position sits behind a shared pointer so that copies of the lambda go on counting
    // together, and so that a lambda that is not mutable can advance it.
    auto next = std::make_shared<size_t>(0);
    return [list, next](qsizetype n) {
        // With {2, 1} and three pictures the calls give 2, 1, then 2 % 3 = 2, 3 % 3 = 0 and so on.
        // The remainder keeps an index in range when the list of pictures shrinks; n must not be
        // 0.
        const size_t at = (*next)++;
        return qsizetype(at < list.size() ? list[at] : qsizetype(at)) % n;
    };
}

// JPEG is lossy, so a plain colour may come back slightly off. Each channel may differ by up to
// 23: a red of 232 still passes for 255, one of 231 does not.
bool near(const QColor& a, Qt::GlobalColor b)
{
    const QColor c(b);
    return qAbs(a.red() - c.red()) < 24 && qAbs(a.green() - c.green()) < 24 &&
           qAbs(a.blue() - c.blue()) < 24;
}

}  // namespace

// Each test gets a new directory with a red and a blue picture and a new label, then builds its
// own area. Extra files have to be written before make_area() where a test counts on the area
// listing them.
class TestPictureArea : public GuiTestBase {
    Q_OBJECT

    std::unique_ptr<QWidget> host;
    // Owned by host as its child widget, so it is not deleted on its own.
    QLabel* label = nullptr;
    // Held by the fixture and not by make_area(), so that it outlives the area, which is a local
    // of the test.
    std::unique_ptr<app_directory::Locations> locations;

    // Without an argument the picks are random, so such a test may only check what holds for any
    // pick. Tests that name the picture they expect pass indices(), or leave just one candidate.
    std::unique_ptr<PictureArea> make_area(RandomIndex random = system_random_index())
    {
        // Replaces the locations of an earlier call, so a test should have one area at a time.
        locations = std::make_unique<app_directory::Locations>(dir->path());
        return std::make_unique<PictureArea>(label, *locations, nullptr,
                                             WallpaperRotation(std::move(random)));
    }

    // The label becomes visible with its parent. Waiting for the exposure matters because the area
    // puts off rendering until it is shown.
    bool show_host()
    {
        host->show();
        return QTest::qWaitForWindowExposed(host.get());
    }

private slots:
    void init()
    {
        reset_app_dir();
        // Two plain colours far apart, so that one pixel tells which picture is on the label.
        write_picture("bg_red.jpeg", 320, 240, Qt::red);
        write_picture("bg_blue.jpeg", 320, 240, Qt::blue);
        host = std::make_unique<QWidget>();
        host->resize(400, 300);
        label = new QLabel(host.get());
        // The label stretches whatever it is given, so a pixmap of the wrong size would still fill
        // it. That is why the tests compare the size of the pixmap itself.
        label->setScaledContents(true);
        label->setGeometry(0, 0, 400, 300);
    }

    void cleanup()
    {
        // Cleared before the host goes, since deleting the host deletes the label too.
        label = nullptr;
        host.reset();
    }

    void renders_only_once_shown()
    {
        auto area = make_area();
        // The pick is made although the host is hidden, but it stays a name: no pixmap on the
        // label and nothing in the cache.
        area->update_wallpaper();
        QVERIFY(area->current_wallpaper().has_value());
        QVERIFY(label->pixmap().isNull());
        QVERIFY(area->wallpaper_cache().entries().empty());

        QVERIFY(show_host());
        // Renders the pick made above without choosing again.
        area->show_current_wallpaper();
        QVERIFY(settled(*area));
        QCOMPARE(label->pixmap().size(), device_pixels(*label));
        QCOMPARE(label->pixmap().devicePixelRatio(), label->devicePixelRatio());
        const auto& entries = area->wallpaper_cache().entries();
        QCOMPARE(int(entries.size()), 1);
        // A key is the file name with the width and height in device pixels: name, 400, 300 at a
        // ratio of 1. The same picture at another size is therefore another entry.
        QCOMPARE(entries[0].first,
                 WallpaperCache::Key(*area->current_wallpaper(), device_pixels(*label).width(),
                                     device_pixels(*label).height()));
        QCOMPARE(area->current_file(), dir->filePath(*area->current_wallpaper()));
    }

    void two_pictures_alternate_through_the_cache()
    {
        auto area = make_area();
        // Far more room than the two entries this test makes, so nothing has to leave the cache.
        QCOMPARE(area->wallpaper_cache().capacity(), 10);
        QVERIFY(show_host());
        QStringList shown;
        // With two pictures, a pick that must differ from the current one can only alternate.
        // Rounds one and two render both; rounds three and four need the same two keys again, so
        // the count stays at 2.
        for (int i = 0; i < 4; ++i) {
            area->update_wallpaper();
            QVERIFY(settled(*area));
            shown << *area->current_wallpaper();
            QVERIFY(near(shown_colour(*label), shown.last() == "bg_red.jpeg" ? Qt::red : Qt::blue));
        }
        for (int i = 1; i < shown.size(); ++i)
            QVERIFY2(shown[i] != shown[i - 1], qPrintable(shown.join(", ")));
        // The third and fourth came from the cache.
        QCOMPARE(int(area->wallpaper_cache().entries().size()), 2);
    }

    void the_restored_picture_is_only_avoided()
    {
        auto area = make_area();
        QVERIFY(show_host());
        // Sets the current name without picking or rendering anything.
        area->restore(QString("bg_red.jpeg"));
        QCOMPARE(area->current_wallpaper(), std::optional<QString>("bg_red.jpeg"));
        // Not picked in this run: nothing to show yet.
        area->show_current_wallpaper();
        QVERIFY(label->pixmap().isNull());
        area->update_wallpaper();
        QVERIFY(settled(*area));
        // Red is the current picture and has to be avoided, which leaves blue whatever the random
        // index says.
        QCOMPARE(area->current_wallpaper(), std::optional<QString>("bg_blue.jpeg"));
        QVERIFY(near(shown_colour(*label), Qt::blue));
    }

    void without_pictures_the_area_is_plain()
    {
        QVERIFY(QFile::remove(path("bg_red.jpeg")) && QFile::remove(path("bg_blue.jpeg")));
        write_picture("bg_other.jpg", 32, 32, Qt::green);  // not a picture of the rotation
        auto area = make_area();
        QVERIFY(area->wallpaper_files().isEmpty());
        QVERIFY(show_host());
        // Something visible to begin with: a null pixmap after the update then proves that the
        // area cleared it.
        QPixmap before(10, 10);
        before.fill(Qt::green);
        label->setPixmap(before);
        area->restore(QString("bg_red.jpeg"));
        area->update_wallpaper();
        QVERIFY(label->pixmap().isNull());
        // The update found nothing to pick, so the restored name stays even though its file is
        // gone.
        QCOMPARE(area->current_wallpaper(), std::optional<QString>("bg_red.jpeg"));
        // The label is already plain here; asking for a file that does not exist must leave it so
        // and give no current file.
        area->show_wallpaper("bg_red.jpeg");  // a history entry
        QVERIFY(label->pixmap().isNull());
        QVERIFY(area->current_file().isEmpty());
    }

    void an_empty_area_changes_nothing()
    {
        auto area = make_area();
        QVERIFY(show_host());
        area->update_wallpaper();
        QVERIFY(settled(*area));
        const auto before = area->current_wallpaper();
        const QPixmap shown = label->pixmap();
        // A height of 0 makes the size empty. Neither a new pick nor a forced repeat may then
        // touch the name or the pixmap.
        label->resize(400, 0);
        area->update_wallpaper();
        area->show_current_wallpaper(true);
        QVERIFY(settled(*area));
        QCOMPARE(area->current_wallpaper(), before);
        // Compares identity and not looks: a new rendering of the same picture would have another
        // cache key.
        QCOMPARE(label->pixmap().cacheKey(), shown.cacheKey());
    }

    void follows_a_resize_once_it_settles()
    {
        auto area = make_area();
        QVERIFY(show_host());
        area->update_wallpaper();
        QVERIFY(settled(*area));
        // The timer itself is needed to tell a resize that is still pending from one that has been
        // dealt with.
        auto* settle = part<QTimer>(*area, "wallpaper_resize_timer");
        QVERIFY(settle->isSingleShot());
        QCOMPARE(settle->interval(), 150);

        label->resize(200, 120);
        // Starts the wait and renders nothing yet, so the label keeps its 400 by 300 pixmap,
        // stretched, for the 150 ms.
        area->follow_resize();
        QVERIFY(settle->isActive());
        QCOMPARE(label->pixmap().size(), QSize(400, 300) * label->devicePixelRatio());
        QTRY_COMPARE(label->pixmap().size(), device_pixels(*label));
        QVERIFY(settled(*area));
        // One picture at two sizes, 400 by 300 and 200 by 120. The other picture may have been
        // rendered ahead, but it has not been shown and so does not count.
        QCOMPARE(int(area->wallpaper_cache().entries().size()), 2);

        // A size already shown is not set again, unless asked to.
        QPixmap stand_in(5, 5);
        // A marker put on behind the area's back: if the area set its pixmap again, the size would
        // no longer be 5 by 5.
        stand_in.fill(Qt::green);
        label->setPixmap(stand_in);
        area->follow_resize();
        // First the timer has to run out, then whatever it started has to finish. Checking the
        // size earlier would prove nothing.
        QTRY_VERIFY(!settle->isActive());
        QVERIFY(settled(*area));
        QCOMPARE(label->pixmap().size(), QSize(5, 5));
        // The argument forces the pixmap to be set even though this size was already shown, which
        // replaces the marker.
        area->show_current_wallpaper(true);
        QVERIFY(settled(*area));
        QCOMPARE(label->pixmap().size(), device_pixels(*label));
    }

    void never_larger_than_the_screen()
    {
        // A work area smaller than the screen, as a panel leaves it.
        const QScreen* s = label->screen();
        const QRect whole = s->geometry();
        // Where a panel already takes some room there is nothing to set up. Otherwise the top 40
        // rows are reserved: a screen of 1280 by 1024 at 0, 0 gives "0, 40, 1280, 984".
        if (s->availableGeometry() == whole) {
            const QString area_text = QString("%1, %2, %3, %4")
                                          .arg(whole.x())
                                          .arg(whole.y() + 40)
                                          .arg(whole.width())
                                          .arg(whole.height() - 40);
            // Needs an X11 display. The exit code is compared with 0, so a missing xprop, which
            // gives -2, fails the test here and not at a puzzling size later.
            QCOMPARE(QProcess::execute("xprop", {"-root", "-format", "_NET_WORKAREA", "32c", "-set",
                                                 "_NET_WORKAREA", area_text}),
                     0);
            // Qt learns of the changed property through an event, so the new work area shows up a
            // little later.
            QTRY_VERIFY(s->availableGeometry() != whole);
        }
        auto area = make_area();
        QVERIFY(show_host());
        const qreal ratio = label->devicePixelRatio();
        // Twice the screen both ways, so that the limit and not the label decides the size. On
        // that 1280 by 1024 screen at a ratio of 1, the first rendering is 1280 by 984 and the
        // whole-screen one 1280 by 1024.
        label->resize(s->geometry().size() * 2);
        area->update_wallpaper();
        QVERIFY(settled(*area));
        QCOMPARE(label->pixmap().size(),
                 device_pixels(*label).boundedTo(s->availableGeometry().size() * ratio));
        area->set_whole_screen(true);
        area->show_current_wallpaper();
        QVERIFY(settled(*area));
        QCOMPARE(label->pixmap().size(),
                 device_pixels(*label).boundedTo(s->geometry().size() * ratio));
    }

    void an_unreadable_picture_keeps_the_last_one()
    {
        write_file("bg_broken.jpeg", "not a picture");
        auto area = make_area();
        // Files are listed by name and not by content, so the broken one counts until it has been
        // tried.
        QCOMPARE(area->wallpaper_files().size(), 3);
        QVERIFY(show_host());
        area->show_wallpaper("bg_red.jpeg");
        QVERIFY(settled(*area));
        QVERIFY(near(shown_colour(*label), Qt::red));
        StdoutCapture out;
        area->show_wallpaper("bg_broken.jpeg");
        QVERIFY(settled(*area));
        QVERIFY2(out.text().startsWith("Error loading wallpaper: "), qPrintable(out.text()));
        // The name moves on to the broken picture while the label keeps the red one, and the
        // failure adds nothing to the cache.
        QCOMPARE(area->current_wallpaper(), std::optional<QString>("bg_broken.jpeg"));
        QVERIFY(near(shown_colour(*label), Qt::red));
        QCOMPARE(int(area->wallpaper_cache().entries().size()), 1);
    }

    // Listed by name: bg_blue, bg_green, bg_red.
    void the_next_picture_is_rendered_ahead_and_shown_at_once()
    {
        write_picture("bg_green.jpeg", 320, 240, Qt::green);
        // Index 2 is red, shown first. Index 1, green, and then index 0, blue, are each rendered
        // ahead while the picture before them is on the area.
        auto area = make_area(indices({2, 1, 0}));
        QVERIFY(show_host());
        int shown = 0;
        area->update_wallpaper([&] { ++shown; });
        // Rendered on a worker: nothing on the area until it is back.
        QCOMPARE(shown, 0);
        QVERIFY(label->pixmap().isNull());
        QVERIFY(settled(*area));
        QCOMPARE(shown, 1);
        QCOMPARE(area->current_wallpaper(), std::optional<QString>("bg_red.jpeg"));
        // The one rendered ahead joins the cache only once it is shown.
        QCOMPARE(int(area->wallpaper_cache().entries().size()), 1);

        area->update_wallpaper([&] { ++shown; });
        // Checked without waiting: the rendering was ready, so the callback ran inside the call.
        QCOMPARE(shown, 2);
        QCOMPARE(area->current_wallpaper(), std::optional<QString>("bg_green.jpeg"));
        QVERIFY(near(shown_colour(*label), Qt::green));
        QCOMPARE(int(area->wallpaper_cache().entries().size()), 2);
        // Lets the blue rendering, started ahead, come back; the count after it shows that it
        // stays out of the cache.
        QVERIFY(settled(*area));
        QCOMPARE(int(area->wallpaper_cache().entries().size()), 2);
        area->update_wallpaper();
        QCOMPARE(area->current_wallpaper(), std::optional<QString>("bg_blue.jpeg"));
        QVERIFY(near(shown_colour(*label), Qt::blue));
    }

    void the_last_picture_stays_until_a_newer_request_wins()
    {
        write_picture("bg_green.jpeg", 320, 240, Qt::green);
        auto area = make_area(indices({2, 1}));  // red, then green ahead
        QVERIFY(show_host());
        area->update_wallpaper();
        QVERIFY(settled(*area));
        QVERIFY(near(shown_colour(*label), Qt::red));

        bool blue_shown = false;
        area->show_wallpaper("bg_blue.jpeg", [&] { blue_shown = true; });
        QVERIFY(area->busy());
        // The name changes together with the picture, so until blue is rendered both are still
        // red.
        QCOMPARE(area->current_wallpaper(), std::optional<QString>("bg_red.jpeg"));
        QVERIFY(near(shown_colour(*label), Qt::red));
        // Green was rendered ahead: the update wins at once, and the blue
        // rendering, back later, is dropped.
        bool green_shown = false;
        area->update_wallpaper([&] { green_shown = true; });
        QVERIFY(green_shown);
        QVERIFY(settled(*area));
        QVERIFY(!blue_shown);
        QCOMPARE(area->current_wallpaper(), std::optional<QString>("bg_green.jpeg"));
        QVERIFY(near(shown_colour(*label), Qt::green));
        for (const auto& [key, pixmap] : area->wallpaper_cache().entries())
            QVERIFY(std::get<0>(key) != "bg_blue.jpeg");

        // Gone while a worker renders for it: nothing is called back.
        area->show_wallpaper("bg_blue.jpeg", [&] { blue_shown = true; });
        QVERIFY(area->busy());
        area.reset();
        // One turn of the event loop, to deliver anything the worker may still have queued for the
        // area that is gone.
        QTest::qWait(0);
        QVERIFY(!blue_shown);
    }

    void a_rendering_for_an_old_size_is_dropped()
    {
        auto area = make_area();
        QVERIFY(show_host());
        int shown = 0;
        area->update_wallpaper([&] { ++shown; });
        // Comes after the request and before its result, so the 400 by 300 rendering no longer
        // fits when it arrives.
        label->resize(200, 150);
        QVERIFY(settled(*area));
        // The dropped rendering does not call back; the one at 200 by 150 does, once, and is the
        // single entry in the cache.
        QCOMPARE(shown, 1);
        QCOMPARE(label->pixmap().size(), device_pixels(*label));
        const auto& entries = area->wallpaper_cache().entries();
        QCOMPARE(int(entries.size()), 1);
        QCOMPARE(std::get<1>(entries[0].first), device_pixels(*label).width());
    }

    void a_picture_rendered_ahead_that_fails_says_so_when_shown()
    {
        QVERIFY(QFile::remove(path("bg_blue.jpeg")));
        write_file("bg_broken.jpeg", "not a picture");
        auto area = make_area(indices({1, 0}));  // red, then the broken one ahead
        QVERIFY(show_host());
        StdoutCapture out;
        area->update_wallpaper();
        QVERIFY(settled(*area));
        // The broken picture has failed by now, but nothing is said before its turn comes.
        QCOMPARE(out.text(), QString());
        bool shown = false;
        area->update_wallpaper([&] { shown = true; });
        // Even with the failure the callback runs inside the call: the picture picked instead is
        // red, which is already on the area.
        QVERIFY(shown);
        const QStringList lines = out.text().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith("Error loading wallpaper: "), qPrintable(lines[0]));
        // Skipped for the next picture of the rotation, the only one left.
        QCOMPARE(area->current_wallpaper(), std::optional<QString>("bg_red.jpeg"));
        QVERIFY(near(shown_colour(*label), Qt::red));
        QCOMPARE(area->wallpaper_files(), QStringList{"bg_red.jpeg"});
        // Remembered: not tried again, nor said again.
        area->update_wallpaper();
        QVERIFY(settled(*area));
        QCOMPARE(out.text().split('\n', Qt::SkipEmptyParts).size(), 1);
    }

    // Listed by name: bg_blue, bg_broken, bg_green, bg_red.
    void a_failed_pick_goes_on_to_the_next_picture()
    {
        write_picture("bg_green.jpeg", 320, 240, Qt::green);
        write_file("bg_broken.jpeg", "not a picture");
        // Red, broken ahead, then green of the three left.
        auto area = make_area(indices({3, 1, 1}));
        QVERIFY(show_host());
        area->update_wallpaper();
        QVERIFY(settled(*area));
        QVERIFY(near(shown_colour(*label), Qt::red));
        StdoutCapture out;
        int called = 0;
        // Broken is due and is dropped, leaving blue, green and red. Index 1 of those is green,
        // which was not rendered ahead, so this update has to wait for a worker.
        area->update_wallpaper([&] { ++called; });
        QVERIFY(settled(*area));
        // The verse waited for the picture that did load, and came once.
        QCOMPARE(called, 1);
        QCOMPARE(area->current_wallpaper(), std::optional<QString>("bg_green.jpeg"));
        QVERIFY(near(shown_colour(*label), Qt::green));
        QVERIFY(!area->wallpaper_files().contains("bg_broken.jpeg"));
        QCOMPARE(out.text().split('\n', Qt::SkipEmptyParts).size(), 1);
        // A history step to it shows nothing new.
        area->show_wallpaper("bg_broken.jpeg", [&] { ++called; });
        // The callback still runs, and at once, because a picture known to be broken is not tried
        // again.
        QCOMPARE(called, 2);
        QVERIFY(near(shown_colour(*label), Qt::green));
    }
};

// Supplies main() and runs the private slots in order, with init() before and cleanup() after
// each. The moc file is included below because the class is declared in a .cpp file.
QTEST_MAIN(TestPictureArea)
#include "test_picture_area.moc"
