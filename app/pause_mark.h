// The window's sign that the verses are paused (Auto-Update Enabled off): a
// small "Paused" in the control bar, or in the picture's top-left corner
// while the bar is hidden (hidden by the user, or full screen). It follows
// the bar by itself; the window says only whether it is paused.
//
// Object names: paused_mark (in the bar), paused_corner_mark (on the picture).
#pragma once

#include <QObject>

class QEvent;
class QHBoxLayout;
class QLabel;
class QWidget;

class PauseMark : public QObject {
    Q_OBJECT

public:
    // The bar's mark goes at the end of bar_layout as it is now.
    PauseMark(QWidget* bar, QHBoxLayout* bar_layout, QWidget* picture, QObject* parent);

    void set_paused(bool paused);
    bool paused() const { return paused_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QWidget* bar_;
    QLabel* in_bar_;
    QLabel* in_corner_;
    bool paused_ = false;
};
