// The window as a Wayland client, under a headless weston (under_weston.sh):
// it starts and shows a verse, Save Screenshot gives the picture area with
// its verse box although no client may read the screen, Settings opens and
// closes, Toggle Transparency says it cannot show, and full screen gives the
// window back at its own size.
#include "dialogs/settings_dialog.h"
#include "tests/gui/gui_test_base.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QScreen>
#include <QTest>
#include <QWindow>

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

// The window as drawn, into NALEMI_SHOTS_DIR when that is set (pictures for
// a reader of the change, not checked here).
void keep_shot(QWidget& w, const char* name)
{
    const QString dir = qEnvironmentVariable("NALEMI_SHOTS_DIR");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        w.grab().save(QDir(dir).filePath(QLatin1String(name)));
}

// The window states the compositor has given a native window, in order.
class StateAnswers : public QObject {
public:
    explicit StateAnswers(QWindow* native) : window(native) { native->installEventFilter(this); }
    bool empty() const { return states.isEmpty(); }
    Qt::WindowStates last() const { return states.isEmpty() ? Qt::WindowNoState : states.last(); }
    void clear() { states.clear(); }

protected:
    bool eventFilter(QObject* obj, QEvent* event) override
    {
        if (obj == window && event->type() == QEvent::WindowStateChange)
            states << window->windowStates();
        return false;
    }

private:
    QWindow* window;
    QList<Qt::WindowStates> states;
};

// What settings.json holds as the window's size.
QString stored_size(const QByteArray& settings)
{
    const int at = settings.indexOf("\"window_geometry\"");
    return at < 0 ? QString() : QString::fromUtf8(settings.mid(at, 110)).simplified();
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

    // The compositor sizes the window while it is full screen; leaving must
    // give back the window's own size, with the control bar in it, and
    // settings.json must keep that size. Each step waits for the
    // compositor's answer, which is what puts a window at the wrong size.
    void full_screen_and_back_keeps_the_windowed_size_data()
    {
        QTest::addColumn<bool>("keys");
        QTest::addColumn<bool>("at_once");  // leave before the compositor answers
        QTest::newRow("F11 and Escape") << true << false;
        QTest::newRow("the + menu entry") << false << false;
        QTest::newRow("F11 twice at once") << true << true;
    }
    void full_screen_and_back_keeps_the_windowed_size()
    {
        QFETCH(bool, keys);
        QFETCH(bool, at_once);
        auto w = make_window();
        QAction* entry = action(*w, "full_screen_action");
        StateAnswers answers(w->windowHandle());
        const QSize windowed = w->size();
        QCOMPARE(windowed, QSize(800, 650));
        const QSize screen = w->screen()->geometry().size();
        keep_shot(*w, "before.png");

        // From the normal window, the first press. Keys may reach a window
        // before the compositor has marked it active (the headless one never
        // does), where the toolkit's shortcuts do not fire.
        if (keys)
            QTest::keyClick(w.get(), Qt::Key_F11);
        else
            entry->trigger();
        QVERIFY(entry->isChecked());
        if (!at_once) {
            QTRY_VERIFY(answers.last() & Qt::WindowFullScreen);
            QTRY_COMPARE(w->size(), screen);
            QVERIFY(w->isFullScreen());
            QVERIFY(button_bar_widget(*w)->isHidden());
            QTRY_VERIFY(verse_box_centred(*w));
            // A write while full screen stores the windowed size.
            action(*w, "auto_update_action")->trigger();
            const QString stored = stored_size(read_file("settings.json"));
            QVERIFY2(stored.contains("\"width\": 800, \"height\": 650"), qPrintable(stored));
            keep_shot(*w, "full.png");
        }

        answers.clear();
        if (keys)
            QTest::keyClick(w.get(), at_once ? Qt::Key_F11 : Qt::Key_Escape);
        else
            entry->trigger();
        QVERIFY(!entry->isChecked());
        // The return is over once the compositor has answered, or has had
        // its time to; a late answer to entering must not hold the window.
        QTimer* returning = part<QTimer>(*w, "full_screen_return_timer");
        QTRY_VERIFY_WITH_TIMEOUT(!returning->isActive(), 10000);
        QVERIFY(answers.empty() || !(answers.last() & Qt::WindowFullScreen));
        QVERIFY(!w->isFullScreen());
        QTRY_COMPARE(w->size(), windowed);
        QCOMPARE(w->windowHandle()->size(), windowed);
        QWidget* bar = button_bar_widget(*w);
        QVERIFY(bar->isVisible());
        QVERIFY(w->rect().contains(QRect(bar->mapTo(w.get(), QPoint(0, 0)), bar->size())));
        QTRY_VERIFY(verse_box_centred(*w));
        if (!at_once)
            keep_shot(*w, "after.png");

        // Closing writes the snapshot that the next start opens with.
        w->close();
        const QString stored = stored_size(read_file("settings.json"));
        QVERIFY2(stored.contains("\"width\": 800, \"height\": 650"), qPrintable(stored));
    }
};

QTEST_MAIN(TestWayland)
#include "test_wayland.moc"
