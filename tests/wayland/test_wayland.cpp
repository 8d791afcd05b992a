// The window as a Wayland client, under a headless weston (under_weston.sh):
// it starts and shows a verse, Save Screenshot gives the picture area with
// its verse box although no client may read the screen, Settings opens and
// closes, and Toggle Transparency says it cannot show.
#include "dialogs/settings_dialog.h"
#include "tests/gui/gui_test_base.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTest>

namespace {
const QSize AREA(1024, 768);  // the picture area, and the screenshot's size

bool near(QRgb pixel, int r, int g, int b, int tolerance)
{
    return qAbs(qRed(pixel) - r) <= tolerance && qAbs(qGreen(pixel) - g) <= tolerance &&
           qAbs(qBlue(pixel) - b) <= tolerance;
}

QString rgb(QRgb pixel)
{
    return QString("(%1, %2, %3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}
}  // namespace

class TestWayland : public GuiTestBase {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName().startsWith("wayland"),
                 qPrintable(QGuiApplication::platformName()));
    }

    void init()
    {
        reset_app_dir();
        write_fixture_translation("kjv");
        write_settings();
        write_verse_list({"John 3:16"});
        write_picture("bg_red.jpeg", AREA.width(), AREA.height(), Qt::red);
    }

    void shows_a_verse_and_saves_a_screenshot()
    {
        auto w = make_window();
        QVERIFY(w->isVisible());
        QTRY_VERIFY(verse_label(*w)->text().contains("For God so loved the world"));

        w->resize(AREA.width(), AREA.height() + button_bar_widget(*w)->height());
        QTRY_COMPARE(wallpaper_label(*w)->size(), AREA);
        QTRY_VERIFY(verse_box_centred(*w));
        QTRY_VERIFY(!wallpaper_label(*w)->pixmap().isNull());
        const QRect box = verse_label(*w)->geometry();

        const QString shot = path("shot.png");
        file_answers << shot;
        save_button(*w)->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].title, QString("Save Successful"));
        QCOMPARE(messages[0].text, QString("Screenshot saved successfully!"));

        QImageReader reader(shot);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), AREA);

        // The picture around the box, the box darkening it (70% black), and
        // the white text inside it.
        const QRgb outside = image.pixel(5, 5);
        QVERIFY2(near(outside, 255, 0, 0, 30), qPrintable(rgb(outside)));
        const QRgb in_box = image.pixel(box.left() + 12, box.top() + 12);
        QVERIFY2(near(in_box, 77, 0, 0, 25), qPrintable(rgb(in_box)));
        int white = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (near(image.pixel(x, y), 255, 255, 255, 40))
                    ++white;
        QVERIFY2(white > 50, qPrintable(QString::number(white)));
        int white_outside = 0;
        for (int y = 0; y < box.top(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (near(image.pixel(x, y), 255, 255, 255, 40))
                    ++white_outside;
        QCOMPARE(white_outside, 0);
    }

    void settings_opens_and_closes()
    {
        auto w = make_window();
        bool visible = false;
        QString title;
        const bool shown = drive_modal([&] { action(*w, "settings_action")->trigger(); },
                                       [&](QWidget* m) {
                                           auto* d = qobject_cast<SettingsDialog*>(m);
                                           if (!d)
                                               return;
                                           visible = d->isVisible() && d->windowHandle();
                                           title = d->windowTitle();
                                           QTest::mouseClick(part<QPushButton>(*d, "cancel_button"),
                                                             Qt::LeftButton);
                                       });
        QVERIFY(shown);
        QVERIFY(visible);
        QCOMPARE(title, QString("Settings | Nalemi"));
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(messages.isEmpty());
    }

    void transparency_says_it_cannot_show()
    {
        auto w = make_window();
        QAction* toggle = action(*w, "transparency_action");
        QVERIFY2(toggle->toolTip().contains("Wayland") &&
                     toggle->toolTip().contains("cannot make a window translucent"),
                 qPrintable(toggle->toolTip()));
        QVERIFY(menu(*w)->toolTipsVisible());
        toggle->trigger();
        // The preference is kept for an X11 session; nothing pretends here.
        QVERIFY(Hooks::settings(*w).is_transparent);
        QVERIFY(read_file("settings.json").contains("\"window_transparent\": true"));
        QCOMPARE(w->windowOpacity(), 1.0);
    }
};

QTEST_MAIN(TestWayland)
#include "test_wayland.moc"
