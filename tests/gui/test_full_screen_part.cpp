// FullScreen by itself, over a bare window with one watched widget, on a
// display of its own with two screens.
#include "app/full_screen.h"
#include "tests/common/find_part.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>

// Tests FullScreen without the verse window: init() builds a bare window with one child to watch,
// hands both to the part and waits until the window is active. The tests then enter and leave by
// key, entry, menu or direct call. Signals and the part's own state are checked at once, but what
// the window system must carry out is waited for. Every test gets a fresh window, as cleanup()
// destroys the old one.
class TestFullScreenPart : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    QWidget* watched = nullptr;
    FullScreen* part_ = nullptr;

    // Compares with the screen's full geometry and not the available one, so a panel left
    // uncovered counts as a failure.
    bool fills(const QScreen* s) const
    {
        return window->isFullScreen() && window->screen() == s &&
               window->geometry() == s->geometry();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::screens().size() >= 2, "run on a display with two screens");
    }

    void init()
    {
        window = std::make_unique<QWidget>();
        // Larger than the second screen, which full screen still fills.
        window->setMinimumSize(1100, 800);
        window->setGeometry(
            QRect(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(20, 40),
                  QSize(1100, 800)));
        // A child of the window, which deletes it. It is made before show() so that it is shown
        // along with its parent.
        watched = new QWidget(window.get());
        watched->setGeometry(0, 0, 400, 300);
        part_ = new FullScreen(window.get(), {watched});
        // A shortcut works only once its action belongs to a widget; without this line F11 would
        // do nothing in the bare window.
        window->addAction(part_->action());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        // The key clicks in the tests need an active window, and being exposed is not enough for
        // that.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    void cleanup()
    {
        // Both pointers are cleared first because destroying the window deletes the watched
        // widget, and neither may be used after that.
        part_ = nullptr;
        watched = nullptr;
        window.reset();
    }

    void enters_and_leaves_on_the_window_screen_data()
    {
        QTest::addColumn<bool>("keys");
        QTest::newRow("F11 and Escape") << true;
        QTest::newRow("the entry") << false;
    }

    void enters_and_leaves_on_the_window_screen()
    {
        QFETCH(bool, keys);
        // One spy hears both directions with a bool, the other only the leaving, so a full round
        // gives two signals here and one there.
        QSignalSpy toggled(part_, &FullScreen::toggled);
        QSignalSpy left(part_, &FullScreen::left);
        const QRect windowed = window->geometry();
        QScreen* home = window->screen();
        QAction* entry = part_->action();
        QCOMPARE(entry->text(), QString("Full Screen"));
        QCOMPARE(entry->shortcut(), QKeySequence(Qt::Key_F11));
        QVERIFY(entry->isCheckable());
        QTest::keyClick(window.get(), Qt::Key_Escape);  // nothing to leave
        QCOMPARE(toggled.size(), 0);

        if (keys)
            QTest::keyClick(window.get(), Qt::Key_F11);
        else
            entry->trigger();
        // No waiting: the signal must come within the key click or trigger itself, before the
        // window system has resized anything.
        QCOMPARE(toggled.size(), 1);
        QCOMPARE(toggled[0][0].toBool(), true);
        QVERIFY(part_->active());
        QVERIFY(entry->isChecked());
        // Without mouse tracking Qt sends a widget moves only while a button is held, and a hidden
        // pointer would not come back on a plain move.
        QVERIFY(watched->hasMouseTracking());
        QTRY_VERIFY(fills(home));
        // While full screen this is the remembered geometry, not the one the window has now; after
        // leaving, the two are equal again.
        QCOMPARE(part_->windowed_geometry(), windowed);

        if (keys)
            QTest::keyClick(window.get(), Qt::Key_Escape);
        else
            entry->trigger();
        QCOMPARE(toggled.size(), 2);
        QCOMPARE(toggled[1][0].toBool(), false);
        QCOMPARE(left.size(), 1);
        QVERIFY(!part_->active());
        QVERIFY(!entry->isChecked());
        QVERIFY(!watched->hasMouseTracking());
        QTRY_VERIFY(!window->isFullScreen());
        QTRY_COMPARE(window->geometry(), windowed);
        // Full screen must also fit a screen smaller than this minimum, so whatever is done to the
        // limit on the way in has to be undone on the way out.
        QCOMPARE(window->minimumSize(), QSize(1100, 800));
        QCOMPARE(part_->windowed_geometry(), window->geometry());
    }

    void each_screen_has_its_entry()
    {
        QSignalSpy toggled(part_, &FullScreen::toggled);
        const QList<QScreen*> screens = QGuiApplication::screens();
        QMenu* list = part_->screen_menu();
        QCOMPARE(list->objectName(), QString("full_screen_menu"));
        QCOMPARE(list->title(), QString("Full Screen On"));
        QCOMPARE(list->actions().size(), screens.size());
        for (int i = 0; i < screens.size(); ++i) {
            const QScreen* s = screens[i];
            // Device pixels, as the entry shows them: 1920 x 1080 units at a ratio of 2 read as
            // 3840 x 2160.
            const QSize pixels = (QSizeF(s->geometry().size()) * s->devicePixelRatio()).toSize();
            QAction* a = list->actions()[i];
            QCOMPARE(a->objectName(), QString("full_screen_on_%1").arg(i));
            QCOMPARE(
                a->text(),
                QString("%1 (%2 x %3)").arg(s->name()).arg(pixels.width()).arg(pixels.height()));
        }
        const QRect windowed = window->geometry();

        // The second screen, smaller than the window's minimum, then the first.
        part<QAction>(*window, "full_screen_on_1")->trigger();
        QTRY_VERIFY(fills(screens[1]));
        part<QAction>(*window, "full_screen_on_0")->trigger();
        QTRY_VERIFY(fills(screens[0]));
        // Entered once, whatever the moves between screens.
        QCOMPARE(toggled.size(), 1);
        // Two screens later the remembered geometry must still be that of the plain window.
        QCOMPARE(part_->windowed_geometry(), windowed);
        part_->toggle_full_screen();
        QTRY_COMPARE(window->geometry(), windowed);
        QCOMPARE(toggled.size(), 2);
    }

    // The countdown runs only in full screen: entering starts it, a move restarts it and leaving
    // stops it.
    void the_pointer_hides_at_rest()
    {
        auto* idle = part<QTimer>(*window, "pointer_timer");
        QCOMPARE(idle->interval(), 3000);
        QVERIFY(idle->isSingleShot());
        // Shortened after the real interval has been checked, so that the two waits below take a
        // fraction of a second each.
        idle->setInterval(300);
        // The pointer's move as the watched widget hears it.
        auto move = [this] {
            QMouseEvent event(QEvent::MouseMove, QPointF(100, 100),
                              QPointF(watched->mapToGlobal(QPoint(100, 100))), Qt::NoButton,
                              Qt::NoButton, Qt::NoModifier);
            // sendEvent() delivers before it returns, so the checks after each move need no
            // waiting.
            QApplication::sendEvent(watched, &event);
        };
        // Windowed, the pointer is left alone.
        move();
        QVERIFY(!idle->isActive());

        part_->enter_full_screen(window->screen());
        QTRY_VERIFY(window->isFullScreen());
        // No move has been sent since entering, so entering itself must have started the timer.
        QTRY_COMPARE(window->cursor().shape(), Qt::BlankCursor);
        move();
        QVERIFY(window->cursor().shape() != Qt::BlankCursor);
        QVERIFY(idle->isActive());
        QTRY_COMPARE(window->cursor().shape(), Qt::BlankCursor);
        // Called with the pointer hidden, to see that the cursor comes back at once without a
        // move.
        part_->leave_full_screen();
        QVERIFY(window->cursor().shape() != Qt::BlankCursor);
        QVERIFY(!idle->isActive());
    }

    void losing_its_screen_brings_the_window_home()
    {
        QSignalSpy left(part_, &FullScreen::left);
        QScreen* primary = QGuiApplication::primaryScreen();
        QScreen* other = QGuiApplication::screens().at(1);
        QVERIFY(other != primary);
        part_->enter_full_screen(other);
        QTRY_VERIFY(fills(other));
        // What the application hears when the screen goes.
        QVERIFY(QMetaObject::invokeMethod(qApp, "screenRemoved", Q_ARG(QScreen*, other)));
        // The signal is invoked directly in this thread, so the part has already left by the time
        // the call returns; only the window's move home is waited for.
        QCOMPARE(left.size(), 1);
        QVERIFY(!part_->active());
        QTRY_VERIFY(!window->isFullScreen());
        QTRY_COMPARE(window->screen(), primary);
        // The whole frame-less geometry must lie inside the area that panels leave free, not just
        // its corner.
        QTRY_VERIFY(primary->availableGeometry().contains(window->geometry()));
    }
};

QTEST_MAIN(TestFullScreenPart)
#include "test_full_screen_part.moc"
