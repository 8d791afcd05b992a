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
    const bool hidden =
        QCoreApplication::arguments().contains(QString::fromLatin1(autostart::HIDDEN_OPTION));

    const QString app_dir = app_directory::current();
    SingleInstance instance(
        SingleInstance::name_for(QString::fromLatin1(app_directory::DESKTOP_ID),
                                 app_directory::Locations(app_dir).settings_path()));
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
    instance.set_show_handler([&window] { window.bring_forward(); });
    if (hidden)
        window.start_hidden();
    else
        window.show();
    if (shown)
        shown(window);
    return app.exec();
}

}  // namespace program_run
