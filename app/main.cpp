#include "app_directory.h"
#include "main_window.h"
#include "single_instance.h"
#include "theme.h"

#include <QApplication>
#include <QCloseEvent>

#include <cstdio>

namespace {
// The window as the program runs it: a close it accepts ends the program,
// also when it comes from the tray menu while the window is hidden, where
// the toolkit would not count it as the last window closing.
class ProgramWindow : public VerseWindow {
public:
    using VerseWindow::VerseWindow;

    void bring_forward()
    {
        show_from_tray();
        raise();
        activateWindow();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        VerseWindow::closeEvent(event);
        if (event->isAccepted())
            QCoreApplication::exit(0);
    }
};
}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(app_directory::DESKTOP_ID));

    SingleInstance instance(QString::fromLatin1(app_directory::DESKTOP_ID));
    switch (instance.claim()) {
    case SingleInstance::Role::Other:
        if (instance.ask_running_to_show())
            return 0;
        std::fprintf(stderr, "Nalemi is already running: %s.\n", qPrintable(instance.error()));
        return 1;
    case SingleInstance::Role::Failed:
        // Better two windows than none.
        std::fprintf(stderr, "Cannot tell whether Nalemi is running: %s.\n",
                     qPrintable(instance.error()));
        break;
    case SingleInstance::Role::First:
        break;
    }

    theme::apply_dark_theme(app);
    ProgramWindow window(app_directory::current());
    instance.set_show_handler([&window] { window.bring_forward(); });
    window.show();
    return app.exec();
}
