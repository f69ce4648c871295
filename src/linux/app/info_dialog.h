// The info dialog: name, version, the maker's legal lines and two links
// that open in the user's browser. Enter and Escape close it.
#pragma once

#include <QDialog>

class InfoDialog : public QDialog {
public:
    explicit InfoDialog(QWidget* owner = nullptr);
};
