#include "app/program_window.h"

#include <QCloseEvent>
#include <QCoreApplication>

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
