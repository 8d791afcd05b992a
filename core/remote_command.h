// The commands another start of the program, a desktop action or a global
// shortcut sends to the running window: the command-line option, the word on
// the single-instance channel, and the line --help shows for each.
#pragma once

#include <QByteArrayView>

#include <optional>

namespace remote_command {

enum class Command { Next, Previous, Pause, Resume, TogglePause, Show, Quit };

struct Entry {
    Command command;
    // On the channel, one line; on the command line, after "--".
    const char* word;
    const char* help;
};

inline constexpr Entry COMMANDS[] = {
    {Command::Next, "next", "the next verse: forward in this run's history, else a new one"},
    {Command::Previous, "previous", "the verse shown before, with its picture"},
    {Command::Pause, "pause", "stop the automatic updates (Auto-Update Enabled off)"},
    {Command::Resume, "resume", "start the automatic updates again"},
    {Command::TogglePause, "toggle-pause", "pause, or resume while paused"},
    {Command::Show, "show", "bring the window forward; start Nalemi when none runs"},
    {Command::Quit, "quit", "end the running Nalemi"},
};

const char* word(Command command);
// The command a channel line names, without its newline; nothing for any
// other bytes.
std::optional<Command> from_word(QByteArrayView word);
// "--next" and so on; nothing for any other argument.
std::optional<Command> from_option(const char* argument);

}  // namespace remote_command
