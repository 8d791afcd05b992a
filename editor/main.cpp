#include "core/app_directory.h"
#include "editor/editor_window.h"

#include "dialogs/style.h"
#include "dialogs/theme.h"

#include <QApplication>
#include <QFont>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("edit_json_messages"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(app_directory::DESKTOP_ID));
    theme::apply_dark_theme(app);
    app.setFont(QFont(QLatin1String(style::UI_FONT), 11));
    EditorWindow window(app_directory::current());
    if (!window.open_list())
        return 0;
    window.show();
    return app.exec();
}
