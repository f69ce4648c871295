// The settings dialog: which inputs change the volume, the key combination,
// the popup, and the logon start. OK stores every option, and the logon
// entry when its box was changed; Cancel nothing.
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

class SettingsDialog : public QDialog {
public:
    explicit SettingsDialog(QWidget* owner = nullptr);

    void accept() override;

private:
    QCheckBox* m_wheel = nullptr;
    QCheckBox* m_arrows = nullptr;
    QCheckBox* m_wheelOverIcon = nullptr;
    QCheckBox* m_ctrl = nullptr;
    QCheckBox* m_alt = nullptr;
    QCheckBox* m_shift = nullptr;
    QCheckBox* m_appWheel = nullptr;
    QCheckBox* m_notify = nullptr;
    QCheckBox* m_autostart = nullptr;
    QPushButton* m_ok = nullptr;
    // The Page Up/Down switch has no box on screen; its state goes back
    // unchanged (as 0 or 1) at every OK.
    int m_pageKeys = 0;
    // The logon entry may be the user's own: it is touched only when the
    // user changes its box.
    bool m_autostartWasOn = false;
};
