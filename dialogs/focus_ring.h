// A ring drawn around the widget with keyboard focus. Most widgets here carry
// literal style sheets that leave the style no room for a focus frame of its
// own, so one ring, on top of the focused widget, serves them all.
#pragma once

#include <QPointer>
#include <QWidget>

class QApplication;

class FocusRing : public QWidget {
    Q_OBJECT

public:
    // Watches the whole application: the ring follows the focus once the
    // keyboard moves it, and goes away at the next mouse press. Once only.
    static void install(QApplication& app);

    // The application's ring, or nullptr before it is first needed.
    static FocusRing* instance();
    // The widget it surrounds while it is shown.
    QWidget* target() const { return target_; }
    // Moves the ring around widget, or hides it where a ring does not belong.
    void follow(QWidget* widget);
    void leave();

    static constexpr int MARGIN = 3;
    static constexpr int WIDTH = 2;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusRing(QWidget* parent);
    void place();

    friend class FocusWatcher;

    QPointer<QWidget> target_;
};
