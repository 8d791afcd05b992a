// Driving what blocks in a nested exec(): a modal dialog or a popup menu.
// Every test drives them this way, so that one that fails closes what it
// left open instead of hanging.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace drive_detail {

// Polls for the widget `find` returns while `open` blocks. `act` sees it
// once; if it is still open `grace_ms` after `act` returned it is closed, so
// that the nested exec() returns. While `act` runs (it may wait for the
// widget to paint) the poll leaves the widget alone.
inline bool drive(QWidget* (*find)(), const std::function<void()>& open,
                  const std::function<void(QWidget*)>& act, int grace_ms)
{
    QPointer<QWidget> seen;
    bool acted = false;
    bool acting = false;
    QElapsedTimer since;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (acting)
            return;
        if (!acted) {
            QWidget* w = find();
            if (!w || !w->isVisible())
                return;
            seen = w;
            acting = true;
            act(w);
            acting = false;
            acted = true;
            since.start();
            return;
        }
        if (!seen || !seen->isVisible() || since.elapsed() < grace_ms)
            return;
        qWarning("%s was left open; closing it", seen->metaObject()->className());
        if (auto* d = qobject_cast<QDialog*>(seen.data()))
            d->reject();
        else
            seen->close();
    });
    poll.start();
    open();
    poll.stop();
    return acted;
}

}  // namespace drive_detail

// Runs `open`, which blocks in a modal dialog's exec(), and hands the dialog
// to `act` once it is up. A dialog that `act` leaves open is closed
// `timeout_ms` later, so a failing test cannot hang. True when a dialog was
// seen. `act` must not assert: record what it sees and check after this returns.
inline bool drive_modal(const std::function<void()>& open, const std::function<void(QWidget*)>& act,
                        int timeout_ms = 5000)
{
    return drive_detail::drive(&QApplication::activeModalWidget, open, act, timeout_ms);
}

// The same for a popup's exec() (a menu): the popup is handed to `act` and
// closed right after unless `act` closed it, so exec() always returns,
// whatever `act` did.
inline bool drive_popup(const std::function<void()>& open, const std::function<void(QWidget*)>& act)
{
    return drive_detail::drive(&QApplication::activePopupWidget, open, act, 0);
}
