// Dragging the Settings dialog by its title bar with the real pointer, on a
// display whose window manager moves windows for their clients: the dialog
// hands the move to it (the one way that works on Wayland too) and follows
// the pointer.
#include "dialogs/settings_dialog.h"
#include "dialogs/settings_dialog_test_hooks.h"

#include <QProcess>
#include <QtTest>

namespace {
bool xdotool(const QStringList& args) { return QProcess::execute("xdotool", args) == 0; }
QString n(int v) { return QString::number(v); }
}  // namespace

class TestSettingsDrag : public QObject {
    Q_OBJECT

private slots:
    void title_bar_drag_is_a_system_move()
    {
        SettingsDialog dialog;
        dialog.move(200, 150);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_VERIFY(dialog.isActiveWindow());
        const QPoint start = dialog.pos();
        const QSize size = dialog.size();

        // Between the caption and "×".
        const QPoint grab = dialog.mapToGlobal(QPoint(200, 15));
        const QPoint delta(140, 90);
        QVERIFY(xdotool({"mousemove", n(grab.x()), n(grab.y())}));
        QTRY_COMPARE(QCursor::pos(), grab);
        QVERIFY(xdotool({"mousedown", "1"}));
        QTRY_VERIFY(SettingsDialog::TestHooks::system_move_started(dialog));
        QVERIFY(!SettingsDialog::TestHooks::dragging(dialog));
        for (int step = 1; step <= 10; ++step) {
            const QPoint at = grab + delta * step / 10;
            QVERIFY(xdotool({"mousemove", n(at.x()), n(at.y())}));
            // A hand's pace: the window manager takes the pointer only a
            // moment after the request, and reads each motion as it comes.
            QTest::qWait(20);
        }
        QVERIFY(xdotool({"mouseup", "1"}));
        QTRY_COMPARE(dialog.pos(), start + delta);
        QCOMPARE(dialog.size(), size);
        QVERIFY(dialog.isVisible());
    }
};

QTEST_MAIN(TestSettingsDrag)
#include "test_settings_drag.moc"
