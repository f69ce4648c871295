/*
 * Draws a link as a focusable button: underlined text in the palette's link colour, inset by a
 * small margin, with a dotted frame around the whole widget while it has the focus. Its size hint
 * is the text plus that margin. The first LinkButton constructed installs an accessibility
 * factory, which gives every LinkButton the Link role, its text as its name, and a press action
 * that clicks it later from the event loop. Return and Enter click it directly; Space and every
 * other key go to QAbstractButton.
 */
#include "linux/settings/link_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int kFocusMargin = 2; // room for the focus frame around the text

class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(LinkButton* link)
        : QAccessibleWidget(link, QAccessible::Link)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return Link()->text();
        return QAccessibleWidget::text(kind);
    }
    // The press action is listed first, ahead of the base class's actions.
    QStringList actionNames() const override { return QStringList(pressAction()) + QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override
    {
        // Queued: the link may open a modal dialog, and the reader's call
        // must have its answer before that dialog's loop runs.
        if (action == pressAction())
            QMetaObject::invokeMethod(Link(), &QAbstractButton::click, Qt::QueuedConnection);
        else
            QAccessibleWidget::doAction(action);
    }

private:
    LinkButton* Link() const { return static_cast<LinkButton*>(widget()); }
};

QAccessibleInterface* MakeLinkAccessible(const QString&, QObject* object)
{
    // Qt asks the factory about every object; anything other than a LinkButton gets null, so other
    // interfaces apply.
    if (auto* link = qobject_cast<LinkButton*>(object))
        return new LinkAccessible(link);
    return nullptr;
}

} // namespace

LinkButton::LinkButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    // The function-local static runs the installation once per process, however many links are
    // made; the comma expression yields the bool.
    static const bool installed = (QAccessible::installFactory(MakeLinkAccessible), true);
    (void)installed;
    setText(text);
    // StrongFocus makes the link reachable by Tab and by a click.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    // Maximum keeps a layout from stretching the link wider than its text.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The text's advance width and line height, plus the margin on both sides: 4 pixels more each
    // way.
    return QSize(metrics.horizontalAdvance(text()) + 2 * kFocusMargin, metrics.height() + 2 * kFocusMargin);
}

QSize LinkButton::minimumSizeHint() const
{
    // This equals sizeHint, so a layout never shrinks the link below its text.
    return sizeHint();
}

void LinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A disabled link uses the link colour of the Disabled palette group.
    const QColor colour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Link);
    painter.setPen(colour);
    const QRect textRect = rect().adjusted(kFocusMargin, kFocusMargin, -kFocusMargin, -kFocusMargin);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        painter.setPen(QPen(colour, 1, Qt::DotLine));
        // The rectangle is inset by one pixel on the right and bottom so that the one-pixel frame
        // lies inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void LinkButton::keyPressEvent(QKeyEvent* event)
{
    // Enter on a link follows it, as in a browser; elsewhere in the dialog
    // Enter stays OK.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
