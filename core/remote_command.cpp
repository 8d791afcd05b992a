/*
 * Both directions of the lookup scan the one COMMANDS table, so a new entry there needs no change
 * here; from_option() strips the leading dashes and leaves the match to from_word().
 */
#include "core/remote_command.h"

#include <cstring>

namespace remote_command {

const char* word(Command command)
{
    for (const Entry& e : COMMANDS)
        if (e.command == command)
            return e.word;
    return "";
}

std::optional<Command> from_word(QByteArrayView word)
{
    for (const Entry& e : COMMANDS)
        if (word == QByteArrayView(e.word))
            return e.command;
    return std::nullopt;
}

std::optional<Command> from_option(const char* argument)
{
    if (std::strncmp(argument, "--", 2) != 0)
        return std::nullopt;
    return from_word(QByteArrayView(argument + 2));
}

}  // namespace remote_command
