// Keeps the mouse wheel from changing a dropdown or spin box that merely
// lies under the pointer while the user scrolls the page they sit on.
#pragma once

#include <QObject>

class QWidget;

class WheelGuard : public QObject {
    Q_OBJECT

public:
    explicit WheelGuard(QObject* parent = nullptr) : QObject(parent) {}

    // The control takes focus by click or Tab only; unless it has the focus,
    // the wheel goes to the scroll area it sits in.
    void guard(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
