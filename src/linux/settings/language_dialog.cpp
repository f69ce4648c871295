#include "linux/settings/language_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "linux/settings/dialog_fit.h"
#include "linux/settings/language_choice.h"

namespace {

struct LanguageTexts {
    const char* title;
    const char* prompt; // %1: the application's full name
    const char* note;
    const char* cancel;
};

constexpr LanguageTexts kEnglish{
    "Language Settings",
    "Choose the language of %1:",
    "The new language applies to every window opened from now on.",
    "Cancel",
};

constexpr LanguageTexts kGerman{
    "Spracheinstellungen",
    "W\u00e4hlen Sie die Sprache f\u00fcr %1:",
    "Die neue Sprache gilt f\u00fcr alle Fenster, die danach ge\u00f6ffnet werden.",
    "Abbrechen",
};

constexpr TextLanguage kLanguages[] = {TextLanguage::English, TextLanguage::German};

} // namespace

LanguageDialog::LanguageDialog(QWidget* owner)
    : QDialog(owner)
{
    const TextLanguage current = CurrentLanguage();
    const LanguageTexts& t = current == TextLanguage::German ? kGerman : kEnglish;
    setWindowTitle(QString::fromUtf8(t.title));

    auto* prompt = new QLabel(QString::fromUtf8(t.prompt).arg(QStringLiteral("Orvane Sonaro")));
    m_list = new QListWidget;
    for (TextLanguage language : kLanguages) {
        // Each language by its own name: text 1 of that language.
        auto* item = new QListWidgetItem(QString::fromWCharArray(LookUpText(language, text::kLanguageName)), m_list);
        item->setData(Qt::UserRole, static_cast<int>(LanguageId(language)));
        if (language == current)
            m_list->setCurrentItem(item);
    }
    // Two short lines: no room wasted on an empty list area.
    m_list->setFixedHeight(m_list->sizeHintForRow(0) * 2 + 2 * m_list->frameWidth() + 4);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* note = new QLabel(QString::fromUtf8(t.note));
    note->setWordWrap(true);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QString::fromUtf8(t.cancel), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_list);
    layout->addWidget(note);
    layout->addWidget(buttons);
    FitDialogToWidth(this, 320);
    m_list->setFocus();
}

void LanguageDialog::accept()
{
    if (QListWidgetItem* item = m_list->currentItem()) {
        const uint32_t id = static_cast<uint32_t>(item->data(Qt::UserRole).toInt());
        StoreLanguage(id == lang::kGerman ? TextLanguage::German : TextLanguage::English);
    }
    QDialog::accept();
}
