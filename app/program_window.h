// The main window as the program runs it, apart from what tests of the
// window itself need: coming forward for a second start, and a close it
// accepts ending the program.
#pragma once

#include "app/main_window.h"

class ProgramWindow : public VerseWindow {
    Q_OBJECT

public:
    using VerseWindow::VerseWindow;

    // Shown from the tray if it is hidden there, raised and made active.
    void bring_forward();

protected:
    // Also from the tray menu while the window is hidden, where the toolkit
    // would not count the close as the last window closing and would run on
    // with no window and no icon.
    void closeEvent(QCloseEvent* event) override;
};
