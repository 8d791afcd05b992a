/*
 * Ties the window to the program around it. Remote commands and desktop shortcuts both end in
 * run_command, which handles Show and Quit itself and passes the rest to take_command. Quit and an
 * accepted close both end the event loop with exit code 0. A hidden start looks for the tray from
 * a timer, so the loop keeps running and commands are still taken meanwhile.
 */
#include "app/program_window.h"

#include "app/single_instance.h"
#include "core/app_directory.h"
#include "core/global_shortcuts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

namespace {
const char* const NEXT_SHORTCUT = "next-verse";
const char* const PREVIOUS_SHORTCUT = "previous-verse";
}  // namespace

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
        // With the default patience of 10000 ms and a tick every 250 ms, this looks about 40 times
        // before the window is shown instead.
        if (!done && waited.elapsed() < patience.count())
            return;
        poll->stop();
        // Not deleted at once: this runs inside the timer's own signal.
        poll->deleteLater();
        if (!done)
            show();
    });
    poll->start();
}

void ProgramWindow::take_remote(SingleInstance& instance)
{
    // Commands queued before the window existed run inside this call, so the window must be ready
    // for them.
    instance.set_command_handler([this](remote_command::Command c) { run_command(c); });
}

void ProgramWindow::run_command(remote_command::Command command)
{
    switch (command) {
    case remote_command::Command::Show: bring_forward(); break;
    case remote_command::Command::Quit:
        // Leaving the loop sends no close event, so the settings are written first.
        save_settings();
        // Also out of an open dialog's loop.
        QCoreApplication::exit(0);
        break;
    default: take_command(command); break;
    }
}

void ProgramWindow::bind_global_shortcuts()
{
    if (shortcuts_)
        return;
    shortcuts_ = new GlobalShortcuts(this);
    shortcuts_->setObjectName(QStringLiteral("global_shortcuts"));
    connect(shortcuts_, &GlobalShortcuts::activated, this, [this](const QString& id) {
        // Any id but the first counts as Previous; a third shortcut needs its own case.
        run_command(id == QLatin1String(NEXT_SHORTCUT) ? remote_command::Command::Next
                                                       : remote_command::Command::Previous);
    });
    // The portal may place its dialog for choosing the keys over the window.
    const QString parent = isVisible() && QGuiApplication::platformName() == QLatin1String("xcb")
                               ? QStringLiteral("x11:%1").arg(winId(), 0, 16)
                               : QString();
    shortcuts_->start({{QLatin1String(NEXT_SHORTCUT), tr("Next Verse")},
                       {QLatin1String(PREVIOUS_SHORTCUT), tr("Previous Verse")}},
                      QString::fromLatin1(app_directory::DESKTOP_ID), parent);
}
