#include "editor_window.h"

#include "editor_style.h"

#include <QApplication>
#include <QFont>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("edit_json_messages"));
    app.setFont(QFont(QString::fromLatin1(UI_FONT_FAMILY), 11));
    EditorWindow window(QCoreApplication::applicationDirPath());
    if (!window.open_list())
        return 0;
    window.show();
    return app.exec();
}
