#include "app/program_run.h"

#include "app/program_window.h"
#include "app/single_instance.h"
#include "core/app_directory.h"
#include "core/autostart.h"
#include "core/ui_language.h"
#include "dialogs/theme.h"

#include <QApplication>

#include <cstdio>

namespace program_run {

int run(QApplication& app, const std::function<void(QWidget&)>& shown)
{
    QGuiApplication::setDesktopFileName(QString::fromLatin1(app_directory::DESKTOP_ID));
    // The one option, given by the login entry; the toolkit took its own.
    // --show (the remote's other commands never get here) wins over it.
    const QStringList arguments = QCoreApplication::arguments();
    const bool hidden = arguments.contains(QString::fromLatin1(autostart::HIDDEN_OPTION)) &&
                        !arguments.contains(QStringLiteral("--show"));

    const QString app_dir = app_directory::current();
    SingleInstance instance(SingleInstance::name_for_program(app_dir));
    switch (instance.claim()) {
    case SingleInstance::Role::Other:
        // Started at login while already running: nothing to bring forward.
        if (hidden)
            return 0;
        if (instance.ask_running_to_show()) {
            std::fputs("Nalemi is already running; its window was brought forward.\n", stderr);
            return 0;
        }
        std::fprintf(stderr, "Nalemi is already running: %s.\n", qPrintable(instance.error()));
        return 1;
    case SingleInstance::Role::Failed:
        // Better two windows than none.
        std::fprintf(stderr, "Cannot tell whether Nalemi is running: %s.\n",
                     qPrintable(instance.error()));
        break;
    case SingleInstance::Role::First: break;
    }

    ui_language::install(app, app_directory::ui_translations_dir(app_dir));
    theme::apply_dark_theme(app);
    ProgramWindow window(app_dir);
    if (hidden)
        window.start_hidden();
    else
        window.show();
    window.take_remote(instance);
    window.bind_global_shortcuts();
    if (shown)
        shown(window);
    return app.exec();
}

}  // namespace program_run
