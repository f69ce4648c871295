#include "linux/app/crash_notice.h"

#include "core/texts/texts.h"
#include "linux/app/app_identity.h"
#include "linux/app/desktop.h"
#include "linux/settings/language_choice.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <signal.h>

#include <cstdio>

int ShowCrashNotice(int& argc, char** argv, const std::string& report)
{
    // The failed process handed over its blocked signals with its id.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    QString text = UiText(text::kCrashStopped) + QStringLiteral("\n\n");
    if (report.empty())
        text += UiText(text::kCrashReportNotSaved);
    else
        text += UiText(text::kCrashReportSavedIn) + QLatin1Char('\n') +
                QFileInfo(QString::fromLocal8Bit(report.c_str())).absolutePath();
    if (!HasGraphicalSession()) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return 0;
    }
    QApplication application(argc, argv);
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(app::kFullName), text, QMessageBox::Ok);
    box.exec();
    return 0;
}
