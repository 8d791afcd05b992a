// Keeps the mouse wheel from changing a dropdown or spin box that merely
// lies under the pointer while the user scrolls the page they sit on.
#pragma once

#include <QObject>

class QWidget;

class WheelGuard : public QObject {
    Q_OBJECT

public:
    explicit WheelGuard(QObject* parent = nullptr) : QObject(parent) {}

    // The control takes focus by click or Tab only, and passes the wheel on
    // to what lies beneath it unless it has the focus.
    void guard(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
