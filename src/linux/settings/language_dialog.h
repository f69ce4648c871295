// The language dialog: the languages by their own names, OK and Cancel. OK
// stores "Language"; the next text and dialog use it.
#pragma once

#include <QDialog>

class QListWidget;

class LanguageDialog : public QDialog {
public:
    explicit LanguageDialog(QWidget* owner = nullptr);

    void accept() override;

private:
    QListWidget* m_list = nullptr;
};
