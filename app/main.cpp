#include "main_window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    VerseWindow window;
    window.show();
    return app.exec();
}
