#include "linux/feedback/xembed_icon.h"

#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "linux/resources/sonaro_icon.h"

namespace {
// The size GNOME and most trays ask for; the tray may resize the window.
constexpr int kIconSize = 22;
constexpr uint32_t kSystemTrayRequestDock = 0;

xcb_connection_t* QtConnection()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}
} // namespace

XEmbedIcon::XEmbedIcon(uint32_t manager, XEmbedIconActions actions)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint)
    , m_manager(manager)
    , m_actions(std::move(actions))
    , m_icon(SonaroIcon())
{
    // Qt's X11 backend knows a tray icon window by this name (and gives it
    // the tray's visual and the embedding behaviour of its own tray icons).
    setObjectName(QStringLiteral("QSystemTrayIconSys"));
    // For automation only: an embedded window shows no title.
    setWindowTitle(QStringLiteral("Sonaro Tray Icon"));
    setToolTip(QStringLiteral("Sonaro"));
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAttribute(Qt::WA_QuitOnClose, false);
    setGeometry(0, 0, kIconSize, kIconSize);
    setMinimumSize(kIconSize, kIconSize);
    // Qt marks each window it makes as an XEmbed client (_XEMBED_INFO,
    // mapped); the tray takes it in on request.
    winId();
    RequestDock();
    show();
}

void XEmbedIcon::RequestDock()
{
    xcb_connection_t* connection = QtConnection();
    if (!connection)
        return;
    xcb_client_message_event_t request;
    std::memset(&request, 0, sizeof request);
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = m_manager;
    request.type = Atom(connection, "_NET_SYSTEM_TRAY_OPCODE");
    request.data.data32[0] = XCB_CURRENT_TIME;
    request.data.data32[1] = kSystemTrayRequestDock;
    request.data.data32[2] = static_cast<uint32_t>(winId());
    xcb_send_event(connection, 0, m_manager, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
}

void XEmbedIcon::SetIcon(const QIcon& icon)
{
    m_icon = icon;
    update();
}

void XEmbedIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const int side = qMin(width(), height());
    m_icon.paint(&painter, QRect((width() - side) / 2, (height() - side) / 2, side, side));
}

void XEmbedIcon::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && m_actions.menu)
        m_actions.menu(event->globalPosition().toPoint());
    else if (event->button() == Qt::LeftButton && m_actions.click)
        m_actions.click();
    else if (event->button() == Qt::MiddleButton && m_actions.middleClick)
        m_actions.middleClick();
}

void XEmbedIcon::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_actions.doubleClick)
        m_actions.doubleClick();
    // Two quick middle clicks are two toggles, not one double click.
    else if (event->button() == Qt::MiddleButton && m_actions.middleClick)
        m_actions.middleClick();
}

void XEmbedIcon::wheelEvent(QWheelEvent* event)
{
    // Qt's units: 120 a notch, positive upwards; a smooth wheel's parts add up.
    event->accept();
    if (!m_actions.notch)
        return;
    m_wheelRest += event->angleDelta().y();
    int notches = m_wheelRest / 120;
    m_wheelRest -= notches * 120;
    for (; notches > 0; --notches)
        m_actions.notch(true);
    for (; notches < 0; ++notches)
        m_actions.notch(false);
}
