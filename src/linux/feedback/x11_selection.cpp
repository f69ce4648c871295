/*
 * Asks the X server whether the compositing manager's selection for screen 0 has an owner, through
 * Qt's own xcb connection; off X11, or when any reply fails, the answer is no.
 */
#include "linux/feedback/x11_selection.h"

#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

namespace {

// Sonaro's windows live on the default screen 0.
bool SelectionHasOwner(const char* name)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false; // not on X11
    // With only_if_exists set to 1, a name nobody interned comes back as XCB_NONE, and then no
    // owner query is made.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!atom)
        return false;
    const bool known = atom->atom != XCB_NONE;
    xcb_get_selection_owner_reply_t* owner =
        known ? xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr)
              : nullptr;
    const bool owned = owner && owner->owner != XCB_NONE;
    // Both replies are allocated by xcb and freed here, and freeing a null owner reply does
    // nothing.
    std::free(owner);
    std::free(atom);
    return owned;
}

} // namespace

bool IsCompositorRunning()
{
    return SelectionHasOwner("_NET_WM_CM_S0");
}
