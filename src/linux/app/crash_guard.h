// The crash guard: a fatal signal on any thread writes a report with a
// backtrace under $XDG_STATE_HOME/Orvane/Sonaro/, then the process becomes
// `sonaro --crash-notice REPORT`, which tells the user and ends with exit
// code 0, as the Windows guard does.
#pragma once

// Prepares everything the signal handler needs (it may not allocate) and
// installs it. Call once, early, on the main thread.
void InstallCrashGuard();
