/*
 * Builds the info dialog: a column of labels and two link buttons beside a decorative icon, with
 * an OK button at the bottom right. Every translated string comes from the text table in the
 * language current when the dialog is constructed. Each link opens its address through the desktop
 * and leaves the dialog open.
 */
#include "linux/app/info_dialog.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/texts/texts.h"
#include "linux/app/app_identity.h"
#include "linux/resources/sonaro_icon.h"
#include "linux/settings/decorative_icon.h"
#include "linux/settings/dialog_fit.h"
#include "linux/settings/language_choice.h"
#include "linux/settings/link_button.h"

namespace {

constexpr int kIconSize = 32;

// The lambda captures the address by value, so the link keeps its own copy after the caller's
// string is gone.
LinkButton* Link(const QString& text, const QString& address)
{
    auto* link = new LinkButton(text);
    // Opened in the user's browser; the dialog stays open.
    QObject::connect(link, &LinkButton::clicked, [address] { QDesktopServices::openUrl(QUrl(address)); });
    return link;
}

} // namespace

InfoDialog::InfoDialog(QWidget* owner)
    : QDialog(owner)
{
    const TextLanguage language = CurrentLanguage();
    // Each text is looked up once, here, so a language change made while the dialog is open does
    // not reach it.
    const auto text = [language](int id) { return QString::fromWCharArray(LookUpText(language, id)); };
    setWindowTitle(text(text::kMenuInfo));
    setWindowIcon(SonaroIcon());

    auto* name = new QLabel(QString::fromUtf8(app::kFullName));
    // Starts from the label's own font so that only the weight changes and the family and size
    // stay.
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(name);
    lines->addWidget(new QLabel(QString::fromUtf8(FullVersionText())));
    lines->addSpacing(8);
    lines->addWidget(new QLabel(QString::fromUtf8(app::kCopyrightLine)));
    lines->addWidget(new QLabel(QString::fromUtf8(app::kRightsLine)));
    lines->addSpacing(8);
    // The website address is both the link's text and its target. The terms link shows a
    // translated label and opens a translated address.
    const QString website = QString::fromWCharArray(text::kWebsiteUrl);
    auto* websiteLink = Link(website, website);
    auto* termsLink = Link(text(text::kInfoTerms), text(text::kTermsUrl));
    lines->addWidget(websiteLink);
    lines->addWidget(termsLink);
    lines->addSpacing(8);
    lines->addWidget(new QLabel(text(text::kInfoCredit)));

    auto* ok = new QPushButton(text(text::kButtonOk));
    // As the default button it takes Enter; accept() then closes the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(ok);

    auto* body = new QHBoxLayout;
    AddDecorativeIcon(this, body, SonaroIcon(), kIconSize);
    body->addSpacing(6);
    body->addLayout(lines, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(bottom);
    FitDialogToWidth(this, 360);
    // Tab goes website, terms, OK. Focus starts on OK so that Enter closes the dialog at once.
    setTabOrder(websiteLink, termsLink);
    setTabOrder(termsLink, ok);
    ok->setFocus();
}
