// BackgroundOutput by itself, over a bare picture area and verse box, on a
// session bus of the test's own with a stand-in portal where one is asked for.
#include "app/background_output.h"
#include "app/picture_area.h"
#include "tests/common/fake_portal.h"
#include "tests/gui/gui_test_base.h"

#include <QAction>
#include <QLabel>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

// Compares channel by channel and ignores alpha. The default of 16 absorbs JPEG loss: (250, 3, 2)
// still passes for red, (230, 0, 0) does not.
bool near(QRgb a, QColor b, int tolerance = 16)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance &&
           qAbs(qBlue(a) - b.blue()) <= tolerance;
}

QString describe(QRgb c)
{
    return QString("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

}  // namespace

// Each test writes its pictures first and then calls make_output(), which builds the widgets over
// them; cleanup() takes the window down again before the next init() replaces the directories.
class TestBackgroundOutput : public GuiTestBase {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> data_home;
    // Parent of the area, which in turn holds the box, so the raw pointers below are good only
    // while this window lives.
    std::unique_ptr<QWidget> window;
    QLabel* area = nullptr;
    QLabel* box = nullptr;
    // Passed to the picture area by reference, so it is kept here and outlasts the window, which
    // cleanup() destroys first.
    std::unique_ptr<app_directory::Locations> locations;
    PictureArea* picture = nullptr;
    BackgroundOutput* output = nullptr;
    // What the callback given to BackgroundOutput returns; a test changes it between two hand-offs
    // to see which state is used.
    BackgroundOutput::Logo logo;
    // Counts the callback's runs, which shows when the logo is looked up and how often.
    int logo_asked = 0;

    QString background_file() const
    {
        // GenericDataLocation follows XDG_DATA_HOME, which init() points at data_home, so the path
        // lies in the test's own directory.
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               "/example.hopwell.Nalemi/desktop-background.png";
    }

    QSize screen_pixels() const
    {
        const QScreen* s = window->screen();
        // Screen geometry is in device-independent units: 1280 by 720 at a ratio of 1.5 is 1920 by
        // 1080 real pixels.
        return (QSizeF(s->geometry().size()) * s->devicePixelRatio()).toSize();
    }

    // Builds the window over the pictures written so far.
    bool make_output()
    {
        window = std::make_unique<QWidget>();
        window->resize(640, 400);
        area = new QLabel(window.get());
        area->setScaledContents(true);
        area->setGeometry(0, 0, 640, 400);
        box = new QLabel("For God so loved the world", area);
        box->setStyleSheet(
            "background-color: rgba(0, 0, 0, 180); color: white; padding: 20px; font-size: 20pt;");
        // The size has to be final before the move, which centres by it: a box 400 wide goes to x
        // = 120 in the area's 640.
        box->adjustSize();
        box->move((640 - box->width()) / 2, (400 - box->height()) / 2);
        locations = std::make_unique<app_directory::Locations>(dir->path());
        picture = new PictureArea(area, *locations, window.get());
        output = new BackgroundOutput(window.get(), area, box, picture, [this] {
            ++logo_asked;
            return logo;
        });
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        picture->update_wallpaper();
        // Composing before the picture is rendered would test an unfinished state, so this waits
        // up to 10 seconds and returns false if the area is still busy.
        return QTest::qWaitFor([this] { return !picture->busy(); }, 10000);
    }

    // The middle of the box in a picture composed at `size`.
    QPoint box_centre(QSize size) const
    {
        // The smaller ratio fits the whole area into the picture, and the offset centres it there.
        // For 1920 by 1080 the ratios are 3 and 2.7, so the scale is 2.7, the offset (192 / 2, 0)
        // = (96, 0), and a box centred at (320, 200) lands at (960, 540).
        const double scale =
            std::min(double(size.width()) / area->width(), double(size.height()) / area->height());
        const QPointF offset((size.width() - area->width() * scale) / 2,
                             (size.height() - area->height() * scale) / 2);
        return (offset + QRectF(box->geometry()).center() * scale).toPoint();
    }

private slots:
    void initTestCase()
    {
        // A failure here keeps the tests from running at all, so none of them starts without a bus
        // address.
        QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"),
                 "run under dbus-run-session");
    }

    void init()
    {
        reset_app_dir();
        data_home = std::make_unique<QTemporaryDir>();
        // Set before make_output(), so that the output and background_file() see the same
        // directory.
        qputenv("XDG_DATA_HOME", data_home->path().toUtf8());
        qputenv("XDG_CURRENT_DESKTOP", "KDE");  // no fallback past the portal
        logo = {};
        logo_asked = 0;
    }

    void cleanup()
    {
        // These pointers would dangle once the window is gone. cleanup() runs after a failed test
        // too.
        output = nullptr;
        picture = nullptr;
        window.reset();
    }

    void composes_at_the_screen_size_data()
    {
        QTest::addColumn<bool>("with_picture");
        QTest::newRow("picture") << true;
        QTest::newRow("no pictures") << false;
    }

    void composes_at_the_screen_size()
    {
        QFETCH(bool, with_picture);
        if (with_picture)
            write_picture("bg_red.jpeg", 320, 240, Qt::red);
        QVERIFY(make_output());
        const QImage image = output->compose_desktop_background();
        const QSize size = screen_pixels();
        QCOMPARE(image.size(), size);
        const QColor ground = with_picture ? QColor(Qt::red) : QColor("#2d3640");
        // On a 1920 by 1080 screen the scaled area leaves 96 pixels free at either side, so these
        // points also show that the ground reaches the edges and does not stop where the area
        // does.
        for (QPoint p : {QPoint(4, 4), QPoint(size.width() - 4, size.height() - 4)})
            QVERIFY2(near(image.pixel(p), ground), qPrintable(describe(image.pixel(p))));
        // The box dims what lies under it, and its text is white.
        const QPoint centre = box_centre(size);
        int white = 0;
        // The height sets the scale on screens at least as wide in proportion as 640 by 400; 1080
        // / 400 gives 2.7.
        const double scale = double(size.height()) / area->height();
        const QRect in_picture(centre - QPoint(box->width(), box->height()) * scale / 2,
                               box->size() * scale);
        // Every second pixel both ways is enough to find the text, and each white one adds 1 to
        // the count.
        for (int y = in_picture.top(); y < in_picture.bottom(); y += 2)
            for (int x = in_picture.left(); x < in_picture.right(); x += 2)
                white += qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) > 200 &&
                         qBlue(image.pixel(x, y)) > 200;
        QVERIFY2(white > 50, qPrintable(QString::number(white)));
        // Three pixels in from the box's corner is padding, free of text. With alpha 180 of 255
        // about 29 percent of the ground shows through: red 255 falls to about 75, and (45, 54,
        // 64) to about (13, 16, 19), further off than the tolerance of 30.
        const QRgb dimmed = image.pixel(in_picture.topLeft() + QPoint(3, 3));
        QVERIFY2(!near(dimmed, ground, 30) && qRed(dimmed) <= ground.red(),
                 qPrintable(describe(dimmed)));

        // Nothing to compose over an area with no size.
        area->resize(0, 400);
        QVERIFY(output->compose_desktop_background().isNull());
    }

    void set_hands_over_what_is_shown_now()
    {
        write_picture("bg_red.jpeg", 320, 240, Qt::red);
        write_picture("logo.jpeg", 100, 80, Qt::blue);
        FakePortal portal("0");
        QVERIFY(portal.ok());
        QVERIFY(make_output());
        QAction* set = part<QAction>(*window, "set_background_action");
        QCOMPARE(set->text(), QString("Set as Desktop Background"));
        // Building the output does not look the logo up; that waits for a hand-off.
        QCOMPARE(logo_asked, 0);

        set->trigger();
        // The portal's answer comes through the event loop, so the message has to be waited for.
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Information);
        QCOMPARE(messages[0].text, QString("The desktop background is set."));
        QCOMPARE(portal.calls(), 1);
        QCOMPARE(QUrl(portal.call(1)["uri"].toString()).toLocalFile(), background_file());
        const QSize size = screen_pixels();
        auto corner = [&](int call) {
            // The middle of a 100 by 80 logo placed 30 pixels from the right and bottom edges:
            // (1840, 1000) on a 1920 by 1080 screen.
            return QImage(portal.picture(call))
                .pixel(size.width() - 30 - 50, size.height() - 30 - 40);
        };
        // logo.jpeg already exists, but no logo is chosen yet, so the picture shows here.
        QVERIFY2(near(corner(1), Qt::red), qPrintable(describe(corner(1))));

        // The logo as it is at the time of the hand-off.
        logo = {path("logo.jpeg"), "Bottom Right"};
        output->set_desktop_background();
        QTRY_COMPARE(messages.size(), 2);
        QCOMPARE(portal.calls(), 2);
        QCOMPARE(QImage(portal.picture(2)).size(), size);
        QVERIFY2(near(corner(2), Qt::blue), qPrintable(describe(corner(2))));
        // One look-up per hand-off, two in all.
        QCOMPARE(logo_asked, 2);
    }

    void kept_in_step_follows_each_update_after_it()
    {
        write_picture("bg_red.jpeg", 320, 240, Qt::red);
        QVERIFY(make_output());
        QAction* keep = part<QAction>(*window, "keep_background_action");
        QCOMPARE(keep->text(), QString("Keep Desktop Background in Step"));
        QVERIFY(keep->isCheckable());
        QVERIFY(!keep->isChecked());
        // No portal runs in this test, so each hand-off fails and prints a line that is counted
        // below.
        StdoutCapture out;

        // Not kept: an update leaves the desktop alone.
        output->follow_desktop_background();
        QCoreApplication::processEvents();
        QVERIFY(!QFile::exists(background_file()));

        // Ticked: the shown verse goes at once; without a portal, once with a
        // message box.
        keep->trigger();
        QVERIFY(output->kept_in_step());
        // Checked without waiting: the file is written before trigger() returns, while the message
        // follows later.
        QVERIFY(QFile::exists(background_file()));
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Warning);
        QVERIFY(messages[0].text.startsWith("The desktop did not take the picture"));

        // Each update after the verse is placed, and a failure only printed.
        QVERIFY(QFile::remove(background_file()));
        output->follow_desktop_background();
        // Still absent right after the call, because the hand-off waits for the event loop; the
        // next line lets it run.
        QVERIFY(!QFile::exists(background_file()));
        QTRY_VERIFY(QFile::exists(background_file()));
        // One line from the ticking and one from the update; the message count stays at 1.
        QTRY_COMPARE(out.text().count("Error setting desktop background: "), 2);
        QCOMPARE(messages.size(), 1);

        // Unticked before the deferred hand-off runs: it does not.
        QVERIFY(QFile::remove(background_file()));
        output->follow_desktop_background();
        keep->trigger();
        QVERIFY(!output->kept_in_step());
        // Gives a hand-off still in the queue its chance to run, so the missing file means it was
        // dropped.
        QCoreApplication::processEvents();
        QVERIFY(!QFile::exists(background_file()));
    }

    void a_folder_that_cannot_be_made_is_reported()
    {
        write_picture("bg_red.jpeg", 320, 240, Qt::red);
        // The user's data directory where a file stands.
        QFile blocker(data_home->filePath("example.hopwell.Nalemi"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(make_output());
        StdoutCapture out;
        output->set_desktop_background();
        // No waiting here: a failed save is reported before set_desktop_background() returns.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Warning);
        QVERIFY2(messages[0].text.startsWith("Could not save the desktop background: "),
                 qPrintable(messages[0].text));
        QVERIFY(out.text().startsWith("Error saving desktop background: "));
    }
};

QTEST_MAIN(TestBackgroundOutput)
#include "test_background_output.moc"
