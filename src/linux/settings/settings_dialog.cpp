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
#include "linux/resources/sonaro_icon.h"
#include "linux/settings/autostart_file.h"
#include "linux/settings/dialog_fit.h"
#include "linux/settings/language_choice.h"
#include "linux/settings/language_dialog.h"

namespace {

struct SettingsTexts {
    const char* title;
    const char* intro;
    const char* general;
    const char* generalText;
    const char* wheel;
    const char* arrows;
    const char* hotkeys;
    const char* hotkeysText;
    const char* ctrl;
    const char* misc;
    const char* autostart;
    const char* notify;
    const char* language;
    const char* cancel;
};

// The Windows dialog's texts; the logon box says "when I log in" here.
constexpr SettingsTexts kEnglish{
    "Sonaro Settings",
    "Sonaro allows you to change the volume using the mouse wheel or the keyboard.",
    "General",
    "With Sonaro you can change the sound volume using both the keyboard and the mouse wheel.",
    "Use Mouse Wheel",
    "Use Up and Down Keys",
    "Hotkeys",
    "Sonaro will only react to these actions if the following combination of keys is also pressed:",
    "Ctrl",
    "Miscellaneous",
    "Start Sonaro when I log in",
    "Show Notification when Volume changes",
    "Language Settings",
    "Cancel",
};

constexpr SettingsTexts kGerman{
    "Sonaro Einstellungen",
    "Mit Sonaro k\u00f6nnen Sie die Lautst\u00e4rke anpassen, indem Sie die Tastatur oder Maus benutzen.",
    "Allgemein",
    "W\u00e4hlen Sie die Eingabemethoden aus, auf dem Sonaro reagieren soll.",
    "Mausrad",
    "Pfeiltasten 'Auf' und 'Ab'",
    "Hotkeys",
    "W\u00e4hlen Sie die Tastenkombination, mit der Sonaro aktiviert werden soll.",
    "Strg",
    "Weitere Einstellungen",
    "Sonaro starten, wenn ich mich anmelde",
    "Benachrichtigen, wenn Lautst\u00e4rke ge\u00e4ndert wird",
    "Spracheinstellungen",
    "Abbrechen",
};

QString U(const char* text)
{
    return QString::fromUtf8(text);
}

QLabel* WrappedLabel(const char* text)
{
    auto* label = new QLabel(U(text));
    label->setWordWrap(true);
    return label;
}

QCheckBox* OptionBox(const char* text, bool checked)
{
    auto* box = new QCheckBox(U(text));
    box->setChecked(checked);
    return box;
}

} // namespace

SettingsDialog::SettingsDialog(QWidget* owner)
    : QDialog(owner)
{
    const SettingsTexts& t = CurrentLanguage() == TextLanguage::German ? kGerman : kEnglish;
    setWindowTitle(U(t.title));
    setWindowIcon(SonaroIcon());

    m_wheel = OptionBox(t.wheel, ReadOptionBOOL(opt::kTriggerMousewheel, 1) != 0);
    m_arrows = OptionBox(t.arrows, ReadOptionBOOL(opt::kTriggerArrowKeys, 0) != 0);
    m_pageKeys = ReadOptionBOOL(opt::kTriggerPageUpDownKeys, 0) != 0 ? 1 : 0;
    m_ctrl = OptionBox(t.ctrl, ReadOptionBOOL(opt::kHotkeyControl, 1) != 0);
    m_alt = OptionBox("Alt", ReadOptionBOOL(opt::kHotkeyAlt, 1) != 0);
    m_shift = OptionBox("Shift", ReadOptionBOOL(opt::kHotkeyShift, 0) != 0);
    m_autostartWasOn = IsAutostartEnabled();
    m_autostart = OptionBox(t.autostart, m_autostartWasOn);
    m_notify = OptionBox(t.notify, ReadOptionBOOL(opt::kShowTrailerWnd, 1) != 0);

    auto* icon = new QLabel;
    icon->setPixmap(SonaroIcon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(WrappedLabel(t.intro), 1);

    auto* general = new QGroupBox(U(t.general));
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addWidget(WrappedLabel(t.generalText));
    generalLayout->addWidget(m_wheel);
    generalLayout->addWidget(m_arrows);

    auto* hotkeys = new QGroupBox(U(t.hotkeys));
    auto* hotkeysLayout = new QVBoxLayout(hotkeys);
    hotkeysLayout->addWidget(WrappedLabel(t.hotkeysText));
    auto* keys = new QHBoxLayout;
    keys->addWidget(m_ctrl);
    keys->addWidget(m_alt);
    keys->addWidget(m_shift);
    keys->addStretch(1);
    hotkeysLayout->addLayout(keys);

    auto* misc = new QGroupBox(U(t.misc));
    auto* miscLayout = new QVBoxLayout(misc);
    miscLayout->addWidget(m_autostart);
    miscLayout->addWidget(m_notify);

    auto* language = new QLabel(QStringLiteral("<a href=\"language\">%1</a>").arg(U(t.language).toHtmlEscaped()));
    language->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The language dialog owns its choice; this dialog keeps its boxes.
    connect(language, &QLabel::linkActivated, this, [this] {
        LanguageDialog dialog(this);
        dialog.exec();
    });
    m_ok = new QPushButton(QStringLiteral("OK"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(U(t.cancel));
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
    indented->addSpacing(icon->sizeHint().width() + top->spacing());
    indented->addLayout(groups, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(indented);
    layout->addLayout(bottom);
    // Wide enough for the longest German box without wrapping the texts
    // into a tall column.
    FitDialogToWidth(this, 440);

    // The Windows tab order: OK, Cancel, then the boxes in template order.
    setTabOrder(m_ok, cancel);
    setTabOrder(cancel, m_wheel);
    setTabOrder(m_wheel, m_arrows);
    setTabOrder(m_arrows, m_ctrl);
    setTabOrder(m_ctrl, m_alt);
    setTabOrder(m_alt, m_shift);
    setTabOrder(m_shift, m_notify);
    setTabOrder(m_notify, m_autostart);
    m_ok->setFocus();
}

void SettingsDialog::accept()
{
    // Every OK writes all seven options, changed or not (the file keeps
    // what is already stored); the logon entry only when its box changed.
    WriteOptionBOOL(opt::kTriggerMouseWheel, m_wheel->isChecked() ? 1 : 0);
    WriteOptionBOOL(opt::kTriggerArrowKeys, m_arrows->isChecked() ? 1 : 0);
    WriteOptionBOOL(opt::kTriggerPageUpDownKeys, m_pageKeys);
    WriteOptionBOOL(opt::kHotkeyControl, m_ctrl->isChecked() ? 1 : 0);
    WriteOptionBOOL(opt::kHotkeyAlt, m_alt->isChecked() ? 1 : 0);
    WriteOptionBOOL(opt::kHotkeyShift, m_shift->isChecked() ? 1 : 0);
    if (m_autostart->isChecked() != m_autostartWasOn)
        SetAutostart(m_autostart->isChecked(), QCoreApplication::applicationFilePath().toStdString());
    WriteOptionBOOL(opt::kShowTrailerWnd, m_notify->isChecked() ? 1 : 0);
    QDialog::accept();
}
