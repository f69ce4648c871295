#include "linux/feedback/xembed_icon.h"

#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "linux/resources/sonaro_icon.h"

namespace {
// The size GNOME and most trays ask for; the tray may resize the window.
constexpr int kIconSize = 22;
constexpr uint32_t kSystemTrayRequestDock = 0;
} // namespace

XEmbedIcon::XEmbedIcon(uint32_t manager, XEmbedIconActions actions)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint)
    , m_manager(manager)
    , m_actions(std::move(actions))
{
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
    SetSizeHints();
    RequestDock();
    show();
}

void XEmbedIcon::SetSizeHints()
{
    // The tray sizes its socket by the icon window's size hints; Qt writes
    // none for a window that bypasses the window manager, and a socket
    // without them is one pixel wide.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    constexpr uint32_t kMinSize = 1u << 4;
    constexpr uint32_t kBaseSize = 1u << 8;
    uint32_t hints[18] = {};
    hints[0] = kMinSize | kBaseSize;
    hints[5] = hints[15] = static_cast<uint32_t>(kIconSize); // minimum and base width
    hints[6] = hints[16] = static_cast<uint32_t>(kIconSize); // minimum and base height
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(winId()),
                        XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    xcb_flush(connection);
}

void XEmbedIcon::RequestDock()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    static const char kOpcode[] = "_NET_SYSTEM_TRAY_OPCODE";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(kOpcode)), kOpcode), nullptr);
    if (!atom)
        return;
    xcb_client_message_event_t request;
    std::memset(&request, 0, sizeof request);
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = m_manager;
    request.type = atom->atom;
    request.data.data32[0] = XCB_CURRENT_TIME;
    request.data.data32[1] = kSystemTrayRequestDock;
    request.data.data32[2] = static_cast<uint32_t>(winId());
    std::free(atom);
    xcb_send_event(connection, 0, m_manager, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
}

void XEmbedIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const int side = qMin(width(), height());
    SonaroIcon().paint(&painter, QRect((width() - side) / 2, (height() - side) / 2, side, side));
}

void XEmbedIcon::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && m_actions.menu)
        m_actions.menu(event->globalPosition().toPoint());
    else if (event->button() == Qt::LeftButton && m_actions.click)
        m_actions.click();
}

void XEmbedIcon::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_actions.doubleClick)
        m_actions.doubleClick();
}
