// "Set as Desktop Background" and "Keep Desktop Background in Step" through
// the "+" menu, on a session bus of the test's own with a stand-in portal
// that records what it was given.
#include "tests/common/fake_portal.h"
#include "tests/gui/gui_test_base.h"

#include <QFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// Has no default tolerance: 16 is passed to recognise a colour through JPEG loss, 40 to tell two
// pictures apart.
bool near(QRgb a, QColor b, int tolerance)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance &&
           qAbs(qBlue(a) - b.blue()) <= tolerance;
}

QString describe(QRgb c)
{
    return QString("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// The same colours as the Qt::red and Qt::blue the tests give write_picture(); change them
// together.
const QColor PICTURE(255, 0, 0);
const QColor LOGO(0, 0, 255);

QSize screen_pixels(const QWidget& w)
{
    const QScreen* s = w.screen();
    // Real pixels, not device-independent units: 1280 by 720 at a ratio of 2 gives 2560 by 1440.
    return (QSizeF(s->geometry().size()) * s->devicePixelRatio()).toSize();
}

// Where the verse box lies in a picture composed at `size` for the window.
QRect box_in_picture(const VerseWindow& w, QSize size)
{
    const QSize area = wallpaper_label(w)->size();
    // Fits the picture area into `size` and centres it. An area of 800 by 600 in 1920 by 1080 has
    // ratios 2.4 and 1.8, so the scale is 1.8 and the offset (240, 0); a box at (200, 150) of 400
    // by 300 then lies at (600, 270) and measures 720 by 540.
    const double scale =
        std::min(double(size.width()) / area.width(), double(size.height()) / area.height());
    const QPointF offset((size.width() - area.width() * scale) / 2,
                         (size.height() - area.height() * scale) / 2);
    const QRectF box = verse_label(w)->geometry();
    return QRectF(offset + box.topLeft() * scale, box.size() * scale).toRect();
}

}  // namespace

// Every test runs the real window over the files init() writes. A FakePortal, where one is wanted,
// is created before the window and outlives it.
class TestDesktopBackgroundWindow : public GuiTestBase {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> data_home;

    QString background_file() const
    {
        // The user's data directory for the desktop id, whatever the test
        // program's own name; data_home stands in for ~/.local/share.
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               "/example.hopwell.Nalemi/desktop-background.png";
    }

    // The picture a call handed over: the screen's size, the picture to its
    // edges, the verse box dimming it with white text inside.
    void check_picture(const VerseWindow& w, const QString& file, bool logo)
    {
        const QImage image(file);
        // A missing or unreadable file gives a null image. A failed check leaves this helper only;
        // the calling test goes on, already marked as failed.
        QVERIFY2(!image.isNull(), qPrintable(file));
        const QSize size = screen_pixels(w);
        QCOMPARE(image.size(), size);
        // The bottom right corner is left to the logo check at the end.
        for (QPoint p : {QPoint(8, 8), QPoint(size.width() - 8, 8), QPoint(8, size.height() - 8)})
            QVERIFY2(near(image.pixel(p), PICTURE, 16), qPrintable(describe(image.pixel(p))));
        const QRect box = box_in_picture(w, size);
        // The box has to lie inside the image, since the loops below read pixels across the whole
        // of it.
        QVERIFY2(box.width() > 100 && QRect(QPoint(), size).contains(box),
                 qPrintable(QString("box %1,%2 %3x%4")
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())));
        // A tenth of the box's height in from its left edge and halfway down, meant to hit the
        // padding beside the text: (30, 150) within a box 300 high. The red there must be darkened
        // but not gone.
        const QRgb dimmed =
            image.pixel(box.topLeft() + QPoint(box.height() / 10, box.height() / 2));
        QVERIFY2(qRed(dimmed) > 40 && qRed(dimmed) < 120 && qGreen(dimmed) < 30,
                 qPrintable(describe(dimmed)));
        int white = 0;
        // Red and green are enough to tell white here, as the red picture has no green and the
        // blue logo has neither.
        for (int y = box.top(); y < box.bottom(); y += 2)
            for (int x = box.left(); x < box.right(); x += 2)
                white += qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) > 200;
        QVERIFY2(white > 50, qPrintable(QString::number(white)));
        // The logo's corner, "Bottom Right" with padding 30.
        const QRgb corner = image.pixel(size.width() - 30 - 50, size.height() - 30 - 40);
        QVERIFY2(near(corner, logo ? LOGO : PICTURE, 16), qPrintable(describe(corner)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"),
                 "run under dbus-run-session");
    }

    void init()
    {
        reset_app_dir();
        // One verse, one translation and one picture, written before a test builds its window, so
        // what the window shows is known.
        write_fixture_translation("kjv");
        write_settings();
        write_verse_list({"John 3:16"});
        write_picture("bg_red.jpeg", 320, 240, Qt::red);
        data_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", data_home->path().toUtf8());
        qputenv("XDG_CURRENT_DESKTOP", "KDE");  // no fallback unless a test asks for one
    }

    void set_from_the_menu_data()
    {
        QTest::addColumn<bool>("logo");
        QTest::newRow("no logo") << false;
        QTest::newRow("logo set") << true;
    }

    void set_from_the_menu()
    {
        QFETCH(bool, logo);
        FakePortal portal("0");
        QVERIFY(portal.ok());
        auto w = make_window();
        if (logo) {
            // Chosen after the window is built, so the hand-off has to use the logo as it is then.
            write_picture("logo.jpeg", 100, 80, Qt::blue);
            Hooks::set_logo_image_path(*w, path("logo.jpeg"));
        }
        action(*w, "set_background_action")->trigger();
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Information);
        QCOMPARE(messages[0].title, QString("Set as Desktop Background"));
        QCOMPARE(messages[0].text, QString("The desktop background is set."));
        QCOMPARE(portal.calls(), 1);
        // The address has to be a percent-encoded file URI, so it is compared as text and not as a
        // path.
        QCOMPARE(portal.call(1)["uri"].toString(),
                 QUrl::fromLocalFile(background_file()).toString(QUrl::FullyEncoded));
        // The window id in hexadecimal without a prefix: 0x2a00007 is passed as x11:2a00007. This
        // ties the test to X11.
        QCOMPARE(portal.call(1)["parent_window"].toString(),
                 QString("x11:%1").arg(w->winId(), 0, 16));
        // Both the picture recorded by the portal and the file left on disk are checked.
        check_picture(*w, portal.picture(1), logo);
        check_picture(*w, background_file(), logo);
    }

    void no_desktop_takes_it_data()
    {
        QTest::addColumn<QString>("portal");
        // "none" starts no portal at all, while the other row starts one that answers with a
        // failure; both must end in the same warning.
        QTest::newRow("no portal") << "none";
        QTest::newRow("portal fails") << "2";
    }

    void no_desktop_takes_it()
    {
        QFETCH(QString, portal);
        std::unique_ptr<FakePortal> fake;
        if (portal != "none") {
            fake = std::make_unique<FakePortal>(portal);
            QVERIFY(fake->ok());
        }
        auto w = make_window();
        // Started after the window is built, so that the error is the first thing captured and
        // startsWith() can match it.
        StdoutCapture out;
        action(*w, "set_background_action")->trigger();
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Warning);
        QCOMPARE(messages[0].title, QString("Set as Desktop Background"));
        QCOMPARE(messages[0].text,
                 "The desktop did not take the picture as its background. It is saved as " +
                     background_file() + ".");
        QVERIFY2(out.text().startsWith("Error setting desktop background: "),
                 qPrintable(out.text()));
        // The picture is complete on disk although the desktop refused it, as the message
        // promises.
        check_picture(*w, background_file(), false);
    }

    void unwritable_data_directory_warns()
    {
        FakePortal portal("0");
        QVERIFY(portal.ok());
        // A file where the data directory would be made.
        QFile blocker(data_home->filePath("blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The data directory is now a plain file, so no folder can be made beneath it.
        qputenv("XDG_DATA_HOME", blocker.fileName().toUtf8());
        auto w = make_window();
        action(*w, "set_background_action")->trigger();
        // Compared without waiting: the warning is raised before trigger() returns.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Warning);
        QVERIFY2(messages[0].text.startsWith("Could not save the desktop background: the folder " +
                                             blocker.fileName()),
                 qPrintable(messages[0].text));
        // A picture that could not be saved is not offered to the portal.
        QCOMPARE(portal.calls(), 0);
    }

    void keep_in_step_follows_every_update()
    {
        // With init()'s red picture this makes two, so an update that moves to the next picture
        // changes the colour at (8, 8).
        write_picture("bg_green.jpeg", 320, 240, Qt::green);
        FakePortal portal("0");
        QVERIFY(portal.ok());
        auto w = make_window();
        QAction* keep = action(*w, "keep_background_action");
        QVERIFY(keep->isCheckable());
        QVERIFY(!keep->isChecked());

        keep->trigger();  // checked: the shown verse goes at once, silently
        QTRY_COMPARE(portal.calls(), 1);
        auto colour_of = [&](int call) { return QImage(portal.picture(call)).pixel(8, 8); };
        const QRgb first = colour_of(1);

        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        // Waits for the call to arrive before its picture is read.
        QTRY_COMPARE(portal.calls(), 2);
        QVERIFY2(!near(colour_of(2), QColor(first), 40), qPrintable(describe(colour_of(2))));
        // The update timer's verses too.
        update_timer(*w)->start(1);
        QTRY_COMPARE(portal.calls(), 3);
        QVERIFY(!near(colour_of(3), QColor(colour_of(2)), 40));
        // Three hand-offs succeeded and none of them raised a message.
        QVERIFY(messages.isEmpty());

        // Unchecked: a new verse stays in the window. Had it still followed,
        // it would have replaced the request below before its answer.
        keep->trigger();
        QVERIFY(!keep->isChecked());
        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        action(*w, "set_background_action")->trigger();
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, QString("The desktop background is set."));
        // Three calls while following and one from the menu entry; the click after unticking added
        // none.
        QCOMPARE(portal.calls(), 4);
    }

    void keep_in_step_failures_warn_once_then_print()
    {
        // No portal is started, so both hand-offs fail: the ticking warns in a box, the click
        // after it only prints.
        auto w = make_window();
        StdoutCapture out;
        action(*w, "keep_background_action")->trigger();
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Warning);
        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        // The capture holds the lines of both failures, and waiting for the second shows that the
        // update was tried before the messages are counted.
        QTRY_COMPARE(out.text().count("Error setting desktop background: "), 2);
        QCOMPARE(messages.size(), 1);
    }

    void keep_in_step_is_not_stored()
    {
        FakePortal portal("0");
        QVERIFY(portal.ok());
        {
            auto w = make_window();
            action(*w, "keep_background_action")->trigger();
            QTRY_COMPARE(portal.calls(), 1);
            QVERIFY(w->close());
        }
        const QByteArray stored = read_file("settings.json");
        QVERIFY(!stored.contains("background\": true") && !stored.contains("keep"));
        // Built over the same directory, so a stored tick would come back here.
        auto w = make_window();
        QVERIFY(!action(*w, "keep_background_action")->isChecked());
        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        action(*w, "set_background_action")->trigger();
        QTRY_COMPARE(messages.size(), 1);
        // One call from the first window and one from the menu entry; the click on the generate
        // button did not add a third.
        QCOMPARE(portal.calls(), 2);
    }
};

QTEST_MAIN(TestDesktopBackgroundWindow)
#include "test_desktop_background_window.moc"
