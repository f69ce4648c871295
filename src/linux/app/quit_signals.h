// SIGTERM, SIGINT and SIGHUP (logout, `kill`, Ctrl+C) end the event loop, so
// the program ends the way its exit command ends it, with exit code 0.
#pragma once

// Needs the QCoreApplication; call once.
void QuitOnTerminationSignals();
