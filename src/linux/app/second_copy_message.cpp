/*
 * Shows a modal information box titled with the full name, with a headline and a longer text in
 * the given language; exec() blocks until it is closed.
 */
#include "linux/app/second_copy_message.h"

#include "linux/app/app_identity.h"

#include <QMessageBox>
#include <QString>

namespace {

QString Text(TextLanguage language, int id)
{
    return QString::fromWCharArray(LookUpText(language, id));
}

} // namespace

void ShowSecondCopyMessage(TextLanguage language)
{
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(app::kFullName), Text(language, text::kRunningHeadline),
                    QMessageBox::Ok);
    box.setInformativeText(Text(language, text::kRunningText));
    box.exec();
}
