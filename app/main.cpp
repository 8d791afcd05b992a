#include "app/base/app_directory.h"
#include "app/base/autostart.h"
#include "app/program_window.h"
#include "app/single_instance.h"
#include "dialogs/theme.h"

#include <QApplication>

#include <cstdio>

#ifdef NALEMI_FIRST_PAINT_PROBE
#include "bench/first_paint_probe.h"
#endif

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(app_directory::DESKTOP_ID));
    // The one option, given by the login entry; the toolkit took its own.
    const bool hidden =
        QCoreApplication::arguments().contains(QString::fromLatin1(autostart::HIDDEN_OPTION));

    SingleInstance instance(QString::fromLatin1(app_directory::DESKTOP_ID));
    switch (instance.claim()) {
    case SingleInstance::Role::Other:
        // Started at login while already running: nothing to bring forward.
        if (hidden)
            return 0;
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
    if (hidden)
        window.start_hidden();
    else
        window.show();
#ifdef NALEMI_FIRST_PAINT_PROBE
    // The start-up benchmark's build of this file (bench/README.md): the
    // program ends right after the verse box is first painted.
    bench::quit_after_first_paint(window.findChild<QWidget*>(QStringLiteral("verse_label")));
#endif
    return app.exec();
}
