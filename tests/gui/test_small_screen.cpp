// The window on a 1024x600 screen of its own, lower than the smallest
// window: the window may be as low as the screen, so that its control bar
// stays in view, whatever settings.json stored.
#include "tests/gui/gui_test_base.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

class TestSmallScreen : public GuiTestBase {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QVERIFY2(screen->availableGeometry().height() < 650,
                 "run on a display lower than the smallest window, such as 1024x600");
    }

    void init()
    {
        reset_app_dir();
        write_fixture_translation("kjv");
        write_verse_list({"John 3:16"});
        write_picture("bg_red.jpeg", 320, 240, Qt::red);
    }

    void the_control_bar_stays_on_the_screen_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("first start") << QByteArray();
        QTest::newRow("the smallest window stored")
            << QByteArray("  \"window_geometry\": {\"x\": 0, \"y\": 0, \"width\": 800, "
                          "\"height\": 650}");
        QTest::newRow("larger than the screen")
            << QByteArray("  \"window_geometry\": {\"x\": 100, \"y\": 80, \"width\": 1200, "
                          "\"height\": 900}");
        QTest::newRow("below the screen")
            << QByteArray("  \"window_geometry\": {\"x\": 0, \"y\": 500, \"width\": 800, "
                          "\"height\": 650}");
    }

    void the_control_bar_stays_on_the_screen()
    {
        QFETCH(QByteArray, stored);
        write_settings(stored);
        auto w = make_window();
        const QRect room = w->screen()->availableGeometry();
        // As wide as ever; only as low as the screen.
        QCOMPARE(w->minimumSize(), QSize(800, qMin(650, room.height())));
        QTRY_VERIFY2(room.contains(w->frameGeometry()),
                     qPrintable(QString("%1,%2 %3x%4")
                                    .arg(w->frameGeometry().x())
                                    .arg(w->frameGeometry().y())
                                    .arg(w->frameGeometry().width())
                                    .arg(w->frameGeometry().height())));
        QWidget* bar = button_bar_widget(*w);
        QVERIFY(bar->isVisible());
        QTRY_VERIFY(room.contains(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())));
        // Every control of the bar, the "+" at its right end included.
        for (QWidget* control : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->isVisible())
                continue;
            QVERIFY2(room.contains(QRect(control->mapToGlobal(QPoint(0, 0)), control->size())),
                     qPrintable(control->objectName()));
        }
        QTRY_VERIFY(verse_box_centred(*w));

        // The window as it is, not the one that would not fit, is stored.
        w->close();
        QVERIFY2(read_file("settings.json")
                     .contains(QString("\"height\": %1").arg(w->height()).toUtf8()),
                 read_file("settings.json").constData());
        QVERIFY(w->height() <= room.height());
    }
};

QTEST_MAIN(TestSmallScreen)
#include "test_small_screen.moc"
