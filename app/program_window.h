// The main window as the program runs it, apart from what tests of the
// window itself need: coming forward for a second start, the remote's
// commands and global shortcuts, and a close it accepts ending the program.
#pragma once

#include "app/main_window.h"

#include <chrono>

class GlobalShortcuts;
class SingleInstance;

class ProgramWindow : public VerseWindow {
    Q_OBJECT

public:
    using VerseWindow::VerseWindow;

    // Shown from the tray if it is hidden there, raised and made active.
    void bring_forward();

    // A start in the tray (--hidden). At login the panel that holds the tray
    // may come up after the program: until `patience` has passed, keep
    // looking for a tray; only then show the window instead.
    static constexpr std::chrono::milliseconds TRAY_PATIENCE{10000};
    void start_hidden(std::chrono::milliseconds patience = TRAY_PATIENCE);

    // Every command `instance` receives; Show brings the window forward and
    // Quit ends the program whatever Minimize to Tray on Close says.
    void take_remote(SingleInstance& instance);
    void run_command(remote_command::Command command);
    // Next Verse and Previous Verse as keys of the desktop, where it offers
    // them through the portal; else nothing.
    void bind_global_shortcuts();
    // Null until bind_global_shortcuts.
    GlobalShortcuts* global_shortcuts() const { return shortcuts_; }

protected:
    // Also from the tray menu while the window is hidden, where the toolkit
    // would not count the close as the last window closing and would run on
    // with no window and no icon.
    void closeEvent(QCloseEvent* event) override;

private:
    GlobalShortcuts* shortcuts_ = nullptr;
};
