/*
 * Passes one command to the running copy and turns its answer into an exit code, with 0 only for
 * Done.
 */
#include "app/remote_send.h"

#include "app/single_instance.h"
#include "core/app_directory.h"

#include <cstdio>

namespace remote_send {

int send(remote_command::Command command)
{
    // Without a claim() this process never takes the lock, so it cannot pass for the running copy.
    SingleInstance instance(SingleInstance::name_for_program(app_directory::current()));
    switch (instance.ask_running(command)) {
    case SingleInstance::Answer::Done: return 0;
    case SingleInstance::Answer::NotRunning:
        std::fputs("Nalemi is not running (nalemi --show starts it).\n", stderr);
        return 1;
    case SingleInstance::Answer::NoAnswer: break;
    }
    std::fprintf(stderr, "Nalemi did not take --%s: %s.\n", remote_command::word(command),
                 qPrintable(instance.error()));
    return 1;
}

}  // namespace remote_send
