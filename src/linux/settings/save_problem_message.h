// The user's side of save_problem.h: a warning box naming the file.
#pragma once

#include <QString>

#include "linux/settings/save_problem.h"

// The warning for one problem, in the current language (modal).
void ShowSaveProblem(const SaveProblem& problem, const QString& title);
// From now on each problem is shown once, queued to the thread that owns the
// windows whichever thread wrote. Needs the QApplication.
void ShowSaveProblemsToUser(const QString& title);
