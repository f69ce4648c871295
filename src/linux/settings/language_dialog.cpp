/*
 * Builds the language dialog in the language now in effect: a prompt, a two-row list with each
 * language in its own name and the current one selected, a note, and OK and Cancel. Each list item
 * carries its language id under Qt::UserRole. accept stores the selected item's language before
 * closing, so the next text looked up uses it. A double-click or OK leads to accept; Cancel leads
 * to reject, which stores nothing.
 */
#include "linux/settings/language_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/texts/texts.h"
#include "linux/settings/dialog_fit.h"
#include "linux/settings/language_choice.h"

namespace {

// The list shows these languages in this order; the constructor selects the current one among
// them.
constexpr TextLanguage kLanguages[] = {TextLanguage::English, TextLanguage::German};

} // namespace

LanguageDialog::LanguageDialog(QWidget* owner)
    : QDialog(owner)
{
    const TextLanguage current = CurrentLanguage();
    const auto text = [current](int id) { return QString::fromWCharArray(LookUpText(current, id)); };
    setWindowTitle(text(text::kLanguageLink));

    // The product name fills the prompt's placeholder.
    auto* prompt = new QLabel(text(text::kLanguagePrompt).arg(QStringLiteral("Orvane Sonaro")));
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
    // A double-click chooses and confirms in one step.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // The prompt names the list, for the eye and for a screen reader (a
    // list's accessible name does not follow its buddy).
    prompt->setBuddy(m_list);
    m_list->setAccessibleName(prompt->text());
    auto* note = new QLabel(text(text::kLanguageNote));
    note->setWordWrap(true);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(text(text::kButtonOk), QDialogButtonBox::AcceptRole);
    buttons->addButton(text(text::kButtonCancel), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_list);
    layout->addWidget(note);
    layout->addWidget(buttons);
    // This runs after every widget is in the layout, because the size comes from the layout at
    // width 320, or at its minimum width if that is wider.
    FitDialogToWidth(this, 320);
    // Focus starts on the list, so arrow keys change the choice and Enter presses OK, the default
    // button.
    m_list->setFocus();
}

void LanguageDialog::accept()
{
    // With no current item nothing is stored, yet the dialog still closes as accepted.
    if (QListWidgetItem* item = m_list->currentItem()) {
        const uint32_t id = static_cast<uint32_t>(item->data(Qt::UserRole).toInt());
        // Any id other than German's stores English.
        StoreLanguage(id == lang::kGerman ? TextLanguage::German : TextLanguage::English);
    }
    QDialog::accept();
}
