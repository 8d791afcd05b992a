/*
 * Starts the editor: answers the two informational options, or sets up the toolkit, language and
 * looks, then opens the list and runs the event loop until the program quits.
 */
#include "core/app_directory.h"
#include "core/ui_language.h"
#include "editor/editor_window.h"

#include "dialogs/style.h"
#include "dialogs/theme.h"

#include <QApplication>
#include <QFont>

#include <cstdio>
#include <cstring>

namespace {

const char* const HELP = "Usage: edit_json_messages [toolkit options]\n"
                         "\n"
                         "Edits messages.json, the verse list Nalemi picks its passages from.\n"
                         "\n"
                         "  --help     show this help\n"
                         "  --version  show the program's version\n"
                         "\n"
                         "Other arguments go to the Qt toolkit, for example -platform NAME.\n";

}  // namespace

int main(int argc, char* argv[])
{
    // Answered before the toolkit starts, which needs a display.
    for (int i = 1; i < argc; ++i) {
        // Arguments are checked in order and the first match ends the program, so with both
        // options given the earlier one wins.
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(HELP, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("edit_json_messages " NALEMI_VERSION);
            return 0;
        }
    }
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("edit_json_messages"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(app_directory::DESKTOP_ID));
    const QString app_dir = app_directory::current();
    // Must come before the window is built: its widgets fetch their texts through tr() while being
    // constructed, and would keep the untranslated ones.
    ui_language::install(app, app_directory::ui_translations_dir(app_dir));
    theme::apply_dark_theme(app);
    app.setFont(QFont(QLatin1String(style::UI_FONT), 11));
    EditorWindow window(app_dir);
    // With nothing to edit the window is never shown and the event loop never starts; the exit
    // code is still 0.
    if (!window.open_list())
        return 0;
    window.show();
    return app.exec();
}
