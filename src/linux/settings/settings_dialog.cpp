#include "linux/settings/settings_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/settings/option_names.h"
#include "core/settings/options.h"
#include "core/texts/texts.h"
#include "linux/resources/sonaro_icon.h"
#include "linux/settings/autostart_file.h"
#include "linux/settings/decorative_icon.h"
#include "linux/settings/dialog_fit.h"
#include "linux/settings/language_choice.h"
#include "linux/settings/language_dialog.h"
#include "linux/settings/link_button.h"

namespace {

constexpr int kIconSize = 32;
// Between the icon and the intro text, and so the indent of the groups below.
constexpr int kIconGap = 10;

QLabel* WrappedLabel(int id)
{
    auto* label = new QLabel(UiText(id));
    label->setWordWrap(true);
    return label;
}

QCheckBox* OptionBox(int id, bool checked)
{
    auto* box = new QCheckBox(UiText(id));
    box->setChecked(checked);
    return box;
}

} // namespace

SettingsDialog::SettingsDialog(QWidget* owner)
    : QDialog(owner)
{
    setWindowTitle(UiText(text::kSettingsTitle));
    setWindowIcon(SonaroIcon());

    m_wheel = OptionBox(text::kSettingsWheel, ReadOptionBOOL(opt::kTriggerMousewheel, 1) != 0);
    m_arrows = OptionBox(text::kSettingsArrows, ReadOptionBOOL(opt::kTriggerArrowKeys, 0) != 0);
    m_wheelOverIcon = OptionBox(text::kSettingsWheelOverIcon, ReadOptionBOOL(opt::kWheelOverIcon, 1) != 0);
    m_pageKeys = ReadOptionBOOL(opt::kTriggerPageUpDownKeys, 0) != 0 ? 1 : 0;
    m_ctrl = OptionBox(text::kKeyCtrl, ReadOptionBOOL(opt::kHotkeyControl, 1) != 0);
    m_alt = OptionBox(text::kKeyAlt, ReadOptionBOOL(opt::kHotkeyAlt, 1) != 0);
    m_shift = OptionBox(text::kKeyShift, ReadOptionBOOL(opt::kHotkeyShift, 0) != 0);
    m_appWheel = OptionBox(text::kSettingsAppWheel, ReadOptionBOOL(opt::kAppWheel, 1) != 0);
    m_autostartWasOn = IsAutostartEnabled();
    m_autostart = OptionBox(text::kSettingsAutostart, m_autostartWasOn);
    m_notify = OptionBox(text::kSettingsNotify, ReadOptionBOOL(opt::kShowTrailerWnd, 1) != 0);

    auto* top = new QHBoxLayout;
    AddDecorativeIcon(this, top, SonaroIcon(), kIconSize);
    // A box layout puts no spacing beside a spacer item: the gap is explicit.
    top->addSpacing(kIconGap);
    top->addWidget(WrappedLabel(text::kSettingsIntro), 1);

    auto* general = new QGroupBox(UiText(text::kSettingsGeneral));
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addWidget(WrappedLabel(text::kSettingsGeneralText));
    generalLayout->addWidget(m_wheel);
    generalLayout->addWidget(m_arrows);
    generalLayout->addWidget(m_wheelOverIcon);

    auto* hotkeys = new QGroupBox(UiText(text::kSettingsHotkeys));
    auto* hotkeysLayout = new QVBoxLayout(hotkeys);
    hotkeysLayout->addWidget(WrappedLabel(text::kSettingsHotkeysText));
    auto* keys = new QHBoxLayout;
    keys->addWidget(m_ctrl);
    keys->addWidget(m_alt);
    keys->addWidget(m_shift);
    keys->addStretch(1);
    hotkeysLayout->addLayout(keys);
    hotkeysLayout->addWidget(m_appWheel);
    // With Shift in the combination the two gestures could not be told
    // apart: the box is off and the note under it says why.
    auto* appWheelOff = WrappedLabel(text::kAppWheelOffNote);
    hotkeysLayout->addWidget(appWheelOff);
    const auto followShift = [this, appWheelOff](bool shift) {
        m_appWheel->setEnabled(!shift);
        appWheelOff->setVisible(shift);
    };
    followShift(m_shift->isChecked());
    connect(m_shift, &QCheckBox::toggled, this, followShift);

    auto* misc = new QGroupBox(UiText(text::kSettingsMisc));
    auto* miscLayout = new QVBoxLayout(misc);
    miscLayout->addWidget(m_autostart);
    miscLayout->addWidget(m_notify);

    auto* language = new LinkButton(UiText(text::kLanguageLink));
    // The language dialog owns its choice; this dialog keeps its boxes.
    connect(language, &LinkButton::clicked, this, [this] {
        LanguageDialog dialog(this);
        dialog.exec();
    });
    m_ok = new QPushButton(UiText(text::kButtonOk));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(UiText(text::kButtonCancel));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(language);
    bottom->addStretch(1);
    bottom->addWidget(m_ok);
    bottom->addWidget(cancel);

    // The groups stand indented under the intro text, as on Windows.
    auto* groups = new QVBoxLayout;
    groups->addWidget(general);
    groups->addWidget(hotkeys);
    groups->addWidget(misc);
    auto* indented = new QHBoxLayout;
    indented->addSpacing(kIconSize + kIconGap);
    indented->addLayout(groups, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(indented);
    layout->addLayout(bottom);
    // Wide enough for the longest German box without wrapping the texts
    // into a tall column.
    FitDialogToWidth(this, 440);

    // Tab goes as the eye reads: the boxes from the top left, the link, then
    // the buttons. The focus starts on OK, so Enter takes the dialog as it is.
    setTabOrder(m_wheel, m_arrows);
    setTabOrder(m_arrows, m_wheelOverIcon);
    setTabOrder(m_wheelOverIcon, m_ctrl);
    setTabOrder(m_ctrl, m_alt);
    setTabOrder(m_alt, m_shift);
    setTabOrder(m_shift, m_appWheel);
    setTabOrder(m_appWheel, m_autostart);
    setTabOrder(m_autostart, m_notify);
    setTabOrder(m_notify, language);
    setTabOrder(language, m_ok);
    setTabOrder(m_ok, cancel);
    m_ok->setFocus();
}

void SettingsDialog::accept()
{
    // Every OK writes all eight options, changed or not (the file keeps
    // what is already stored); the logon entry only when its box changed.
    WriteOptionBOOL(opt::kTriggerMouseWheel, m_wheel->isChecked() ? 1 : 0);
    WriteOptionBOOL(opt::kTriggerArrowKeys, m_arrows->isChecked() ? 1 : 0);
    WriteOptionBOOL(opt::kTriggerPageUpDownKeys, m_pageKeys);
    WriteOptionBOOL(opt::kWheelOverIcon, m_wheelOverIcon->isChecked() ? 1 : 0);
    WriteOptionBOOL(opt::kAppWheel, m_appWheel->isChecked() ? 1 : 0);
    WriteOptionBOOL(opt::kHotkeyControl, m_ctrl->isChecked() ? 1 : 0);
    WriteOptionBOOL(opt::kHotkeyAlt, m_alt->isChecked() ? 1 : 0);
    WriteOptionBOOL(opt::kHotkeyShift, m_shift->isChecked() ? 1 : 0);
    if (m_autostart->isChecked() != m_autostartWasOn)
        SetAutostart(m_autostart->isChecked(), QCoreApplication::applicationFilePath().toStdString());
    WriteOptionBOOL(opt::kShowTrailerWnd, m_notify->isChecked() ? 1 : 0);
    QDialog::accept();
}
