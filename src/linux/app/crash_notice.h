// The message a crash leaves the user, shown by a fresh process that the
// crash guard started in place of the failed one.
#pragma once

#include <string>

// Shows the message (on the terminal only when there is no display) and
// returns the exit code 0. `report` is empty when no report could be saved.
int ShowCrashNotice(int& argc, char** argv, const std::string& report);
