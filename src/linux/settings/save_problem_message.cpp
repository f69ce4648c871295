/*
 * Turns a reported save problem into a modal warning box: ShowSaveProblemsToUser installs a
 * handler that queues each problem to the application object's thread, where ShowSaveProblem shows
 * the headline, the kind's explanation and the path.
 */
#include "linux/settings/save_problem_message.h"

#include <QApplication>
#include <QMessageBox>

#include <cstring>

#include "core/texts/texts.h"
#include "linux/settings/language_choice.h"

void ShowSaveProblem(const SaveProblem& problem, const QString& title)
{
    QString detail = QString::fromStdString(problem.path);
    // The errno text is added only to a failed write with a nonzero error; a NotOurs problem shows
    // just the path.
    if (problem.kind == SaveProblemKind::WriteFailed && problem.error != 0)
        detail += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(problem.error));
    QMessageBox box(QMessageBox::Warning, title, UiText(text::kSaveHeadline));
    box.setInformativeText(
        UiText(problem.kind == SaveProblemKind::NotOurs ? text::kSaveNotOursText : text::kSaveFailedText) +
        QStringLiteral("\n\n") + detail);
    box.exec();
}

void ShowSaveProblemsToUser(const QString& title)
{
    // The problem and title are copied into the queued call, so it does not depend on the
    // reporter's problem outliving the report.
    SetSaveProblemHandler([title](const SaveProblem& problem) {
        QMetaObject::invokeMethod(
            qApp, [problem, title] { ShowSaveProblem(problem, title); }, Qt::QueuedConnection);
    });
}
