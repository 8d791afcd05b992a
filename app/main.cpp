/*
 * Reads the command line and takes one of three ways: print a text and exit, send a command under
 * a QCoreApplication, or run the program under a QApplication. Arguments are judged from left to
 * right, so --next --help prints the help and sends nothing.
 */
#include "app/program_run.h"
#include "app/remote_send.h"
#include "core/remote_command.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

const char* const HELP_HEAD =
    "Usage: nalemi [--hidden] [toolkit options]\n"
    "       nalemi --next | --previous | --pause | --resume | --toggle-pause | --show | --quit\n"
    "\n"
    "Shows scripture passages over background pictures, a new one at the\n"
    "interval chosen in the window.\n"
    "\n"
    "  --hidden        start in the system tray (the login entry starts it so)\n"
    "  --help          show this help\n"
    "  --version       show the program's version\n"
    "\n"
    "Commands for the Nalemi already running with the same settings, for\n"
    "keys of the desktop (all but --show exit with 1 when none runs):\n";

const char* const HELP_TAIL = "\n"
                              "Other arguments go to the Qt toolkit, for example -platform NAME.\n";

void print_help()
{
    std::fputs(HELP_HEAD, stdout);
    // Two spaces, two dashes, 13 padded columns and a space put the help text at column 18, in
    // line with the options in HELP_HEAD.
    for (const remote_command::Entry& e : remote_command::COMMANDS)
        std::printf("  --%-13s %s\n", e.word, e.help);
    std::fputs(HELP_TAIL, stdout);
}

}  // namespace

int main(int argc, char* argv[])
{
    // Answered before the toolkit starts, which needs a display.
    std::optional<remote_command::Command> command;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            print_help();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            // NALEMI_VERSION must be a string literal, as the compiler joins it to the text before
            // it.
            std::puts("nalemi " NALEMI_VERSION);
            return 0;
        }
        if (const auto named = remote_command::from_option(argv[i])) {
            // The same command twice passes; --next --previous ends with 2 before anything is
            // sent.
            if (command && *command != *named) {
                std::fputs("nalemi: one command at a time (see nalemi --help).\n", stderr);
                return 2;
            }
            command = named;
        }
    }
    // A key bound to a command wants it done at once: no display, no window.
    if (command && *command != remote_command::Command::Show) {
        QCoreApplication app(argc, argv);
        return remote_send::send(*command);
    }
    // --show comes here too, and run() gets only app, not the parsed command.
    QApplication app(argc, argv);
    return program_run::run(app);
}
