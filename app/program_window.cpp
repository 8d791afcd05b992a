#include "app/program_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

void ProgramWindow::bring_forward()
{
    show_from_tray();
    raise();
    activateWindow();
}

void ProgramWindow::closeEvent(QCloseEvent* event)
{
    VerseWindow::closeEvent(event);
    if (event->isAccepted())
        QCoreApplication::exit(0);
}

void ProgramWindow::start_hidden(std::chrono::milliseconds patience)
{
    if (start_in_tray())
        return;
    std::printf("No system tray yet: waiting up to %d s for one.\n",
                int(std::chrono::duration_cast<std::chrono::seconds>(patience).count()));
    std::fflush(stdout);
    auto* poll = new QTimer(this);
    poll->setObjectName(QStringLiteral("tray_wait_timer"));
    poll->setInterval(250);
    QElapsedTimer waited;
    waited.start();
    connect(poll, &QTimer::timeout, this, [this, poll, waited, patience] {
        // A second start may have brought the window forward meanwhile.
        const bool done = isVisible() || start_in_tray();
        if (!done && waited.elapsed() < patience.count())
            return;
        poll->stop();
        poll->deleteLater();
        if (!done)
            show();
    });
    poll->start();
}
