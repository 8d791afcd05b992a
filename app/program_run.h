// What the program does from a constructed application to the end of its
// event loop: one running copy per settings file, the dark theme, the window
// shown or started in the tray. A library function, so that a start-up
// measurement runs exactly the program's own path.
#pragma once

#include <functional>

class QApplication;
class QWidget;

namespace program_run {

// `shown` is called with the window once it has been shown (or started in
// the tray), before the event loop runs. Returns the exit code.
int run(QApplication& app, const std::function<void(QWidget&)>& shown = {});

}  // namespace program_run
