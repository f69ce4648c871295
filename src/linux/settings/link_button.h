// A link in a dialog ("Language Settings", the info dialog's addresses): one
// Tab stop, a dotted frame while it has the focus, Space or Enter or a click
// activates it. Screen readers meet it as a link with one action.
#pragma once

#include <QAbstractButton>

class LinkButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit LinkButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
