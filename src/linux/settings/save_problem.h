// A setting that cannot be saved is told to the user once per file and run,
// never lost silently. The settings code reports; the program shows it.
#pragma once

#include <functional>
#include <string>

enum class SaveProblemKind {
    // The file is not one Sonaro may write (another owner's, outside the
    // home folder behind a link, a device, a FIFO, a folder) or not Sonaro's
    // own entry: it is left untouched.
    NotOurs,
    // Writing failed (a read-only folder, a full disk).
    WriteFailed,
};

struct SaveProblem {
    SaveProblemKind kind;
    std::string path;
    int error = 0; // errno for WriteFailed
};

using SaveProblemHandler = std::function<void(const SaveProblem&)>;

// Installs the one handler; it runs on the writing thread. Every problem
// told also goes to stderr.
void SetSaveProblemHandler(SaveProblemHandler handler);
// Passes the problem on unless this path's problem was told already.
void ReportSaveProblem(const SaveProblem& problem);
// Forgets what was told (tests).
void ResetSaveProblems();
