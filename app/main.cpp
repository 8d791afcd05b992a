#include "app/program_run.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

const char* const HELP = "Usage: nalemi [--hidden] [toolkit options]\n"
                         "\n"
                         "Shows scripture passages over background pictures, a new one at the\n"
                         "interval chosen in the window.\n"
                         "\n"
                         "  --hidden   start in the system tray (the login entry starts it so)\n"
                         "  --help     show this help\n"
                         "  --version  show the program's version\n"
                         "\n"
                         "Other arguments go to the Qt toolkit, for example -platform NAME.\n";

}  // namespace

int main(int argc, char* argv[])
{
    // Answered before the toolkit starts, which needs a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(HELP, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("nalemi " NALEMI_VERSION);
            return 0;
        }
    }
    QApplication app(argc, argv);
    return program_run::run(app);
}
