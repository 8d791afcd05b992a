// The sending side of the remote: `nalemi --next` and the other commands
// except --show, run without a window or a display.
#pragma once

#include "core/remote_command.h"

namespace remote_send {

// Sends `command` to the running Nalemi of this program's settings file.
// Needs a QCoreApplication. 0 once it has answered; 1, with one line on
// standard error, when none is running or it does not answer.
int send(remote_command::Command command);

}  // namespace remote_send
