/*
 * Keeps one process-wide handler and the set of paths already reported, both under one mutex, so
 * each path's problem reaches stderr and the handler once per run until ResetSaveProblems clears
 * the set.
 */
#include "linux/settings/save_problem.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace {

std::mutex g_mutex;
SaveProblemHandler g_handler;
std::set<std::string> g_told;

} // namespace

void SetSaveProblemHandler(SaveProblemHandler handler)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_handler = std::move(handler);
}

void ReportSaveProblem(const SaveProblem& problem)
{
    SaveProblemHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The path is marked as told before anything is shown, so a later problem with the same
        // path, even of the other kind, is dropped.
        if (!g_told.insert(problem.path).second)
            return;
        handler = g_handler;
    }
    std::fprintf(stderr, "sonaro: cannot save settings in %s: %s\n", problem.path.c_str(),
                 problem.kind == SaveProblemKind::NotOurs ? "not a regular file of this user, left untouched"
                                                          : std::strerror(problem.error));
    if (handler)
        handler(problem);
}

void ResetSaveProblems()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_told.clear();
}
