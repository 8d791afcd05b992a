// The mouse wheel over the Settings dialog scrolls it; it changes a dropdown
// only when that dropdown has the focus.
#include "dialogs/settings_dialog.h"
#include "tests/common/find_part.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

namespace {
// Each name is paired with its length in milliseconds: 5 minutes is 5 * 60 * 1000 = 300000.
const settings_keys::IntervalTable INTERVALS = {
    {"30 Seconds", 30000}, {"1 minute", 60000}, {"5 minutes", 300000}};

// One notch down, delivered as the window system delivers it: to the widget
// under the pointer, travelling up to its parents when it is not taken.
void wheel_down(QWidget* target)
{
    const QPointF local = QRectF(target->rect()).center();
    // The angle is in eighths of a degree: 120 / 8 = 15 degrees, one notch of a common wheel, and
    // the minus sign turns it towards the user. The pixel delta is null, so a receiver has only
    // the angle to go by.
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent, not posted: delivery is over before this returns, so the caller can read the result at
    // once.
    QApplication::sendEvent(target, &event);
}
}  // namespace

class TestSettingsWheel : public QObject {
    Q_OBJECT

private slots:
    void wheel_over_dropdown_data()
    {
        QTest::addColumn<QString>("dropdown");
        QTest::addColumn<bool>("focused");
        for (const char* name :
             {"overlay_opacity_dropdown", "font_dropdown", "logo_position_dropdown"}) {
            QTest::addRow("%s, not focused", name) << QString(name) << false;
            QTest::addRow("%s, focused", name) << QString(name) << true;
        }
    }

    void wheel_over_dropdown()
    {
        QFETCH(QString, dropdown);
        QFETCH(bool, focused);
        settings_keys::State settings = settings_keys::fallback_state();
        settings.overlay_opacity = 70;
        settings.logo_position = "Top Left";
        SettingsDialog dialog(nullptr, {"KJV", "UKJV", "WEB"},
                              {"Roboto Condensed", "Trebuchet MS", "Verdana", "Georgia"}, INTERVALS,
                              settings);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QComboBox* box = part<QComboBox>(dialog, qPrintable(dropdown));
        QScrollArea* scroll_area = part<QScrollArea>(dialog, "scroll_area");
        QScrollBar* bar = scroll_area->verticalScrollBar();
        // Without a scroll range the unfocused rows could not see the page move.
        QVERIFY(bar->maximum() > 0);
        scroll_area->ensureWidgetVisible(box);
        if (focused) {
            box->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(box->hasFocus());
        } else {
            // The focus is put on a known widget elsewhere, since showing a dialog may itself
            // focus one of its dropdowns.
            part<QPushButton>(dialog, "close_button")->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(!box->hasFocus());
        }
        // From the middle, so that the page can scroll down.
        bar->setValue(bar->maximum() / 2);
        // Both are read after focusing and scrolling, so that only the wheel event accounts for a
        // change.
        const int index = box->currentIndex();
        const int scrolled = bar->value();

        wheel_down(box);

        if (focused) {
            // The box takes the event, so it does not travel on to the scroll area. The value
            // selected at the start needs an entry after it, or index + 1 could not be reached.
            QCOMPARE(box->currentIndex(), index + 1);
            QCOMPARE(bar->value(), scrolled);
        } else {
            QCOMPARE(box->currentIndex(), index);
            QVERIFY2(bar->value() > scrolled, qPrintable(QString::number(bar->value())));
        }
    }

    void dropdowns_take_no_focus_from_the_wheel()
    {
        SettingsDialog dialog(nullptr, {"KJV"}, {"Georgia"}, INTERVALS);
        // StrongFocus means Tab and click, without the wheel. Under WheelFocus a first notch would
        // focus the box, and the wheel could then change its value.
        for (QComboBox* box : dialog.findChildren<QComboBox*>())
            QCOMPARE(box->focusPolicy(), Qt::StrongFocus);
    }
};

QTEST_MAIN(TestSettingsWheel)
#include "test_settings_wheel.moc"
