#include "app/program_run.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    return program_run::run(app);
}
