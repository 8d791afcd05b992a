#include "app_directory.h"
#include "main_window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(app_directory::DESKTOP_ID));
    VerseWindow window(app_directory::current());
    window.show();
    return app.exec();
}
