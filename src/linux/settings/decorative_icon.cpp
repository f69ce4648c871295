#include "linux/settings/decorative_icon.h"

#include <QBoxLayout>
#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QSpacerItem>
#include <QWidget>

namespace {

// Paints before the host's own paint event; the layout owns the spacer and
// lives as long as the host, and so does this filter (a child of the host).
class IconPainter : public QObject {
public:
    IconPainter(QWidget* host, QSpacerItem* place, const QIcon& icon, int size)
        : QObject(host)
        , m_host(host)
        , m_place(place)
        , m_icon(icon)
        , m_size(size)
    {
        host->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_host && event->type() == QEvent::Paint) {
            QPainter painter(m_host);
            m_icon.paint(&painter, QRect(m_place->geometry().topLeft(), QSize(m_size, m_size)));
        }
        return false;
    }

private:
    QWidget* m_host;
    QSpacerItem* m_place;
    QIcon m_icon;
    int m_size;
};

} // namespace

void AddDecorativeIcon(QWidget* host, QBoxLayout* layout, const QIcon& icon, int size)
{
    auto* place = new QSpacerItem(size, size, QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addItem(place);
    new IconPainter(host, place, icon, size);
}
