/*
 * Serves a flat QMenu over com.canonical.dbusmenu: item ids map to actions by position, and the
 * root 0 lists every action as a child. Properties rebuilds an item's map from its QAction on each
 * call, so hosts always read current state. Changed bumps the revision and signals LayoutUpdated,
 * which makes hosts call GetLayout again. Clicks trigger actions from the event loop after the
 * reply; root opened and closed events and AboutToShow run the hooks.
 */
#include "linux/feedback/dbus_menu.h"

#include <QTimer>

DBusMenu::DBusMenu(QMenu* menu, DBusMenuHooks hooks)
    : m_menu(menu)
    , m_hooks(std::move(hooks))
{
    // Registered before any reply carries the structured types.
    RegisterTrayDBusTypes();
}

void DBusMenu::Changed()
{
    // The revision starts at 1, so the first change announces 2; parent 0 means the whole menu.
    emit LayoutUpdated(++m_revision, 0);
}

QAction* DBusMenu::Action(int id) const
{
    // m_menu is a QPointer, so once the menu is destroyed every lookup is null.
    if (!m_menu || id < 1)
        return nullptr;
    const QList<QAction*> actions = m_menu->actions();
    // Ids follow positions: id 3 is actions[2], and ids past the end give null.
    return id <= actions.size() ? actions[id - 1] : nullptr;
}

QVariantMap DBusMenu::Properties(int id) const
{
    QVariantMap properties;
    if (id == 0) {
        properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        return properties;
    }
    const QAction* action = Action(id);
    if (!action)
        return properties;
    if (action->isSeparator()) {
        properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
        return properties;
    }
    // dbusmenu marks a mnemonic with '_'; Sonaro's menu has none.
    QString label = action->text();
    // "A_B" becomes "A__B", so the host shows the underscore as text.
    label.replace(QLatin1Char('_'), QStringLiteral("__"));
    properties.insert(QStringLiteral("label"), label);
    if (!action->isEnabled())
        properties.insert(QStringLiteral("enabled"), false);
    if (action->isCheckable()) {
        properties.insert(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
        properties.insert(QStringLiteral("toggle-state"), action->isChecked() ? 1 : 0);
    }
    return properties;
}

uint DBusMenu::GetLayout(int parentId, int recursionDepth, const QStringList&, DBusMenuLayout& layout)
{
    layout.id = parentId;
    layout.properties = Properties(parentId);
    // Depth 0 asks for no children; only the root has any, one level deep.
    if (parentId == 0 && recursionDepth != 0 && m_menu) {
        const int count = static_cast<int>(m_menu->actions().size());
        for (int id = 1; id <= count; ++id)
            layout.children.append(DBusMenuLayout{id, Properties(id), {}});
    }
    // The current revision lets the host match the layout to LayoutUpdated.
    return m_revision;
}

DBusMenuItemPropertiesList DBusMenu::GetGroupProperties(const QList<int>& ids, const QStringList&)
{
    DBusMenuItemPropertiesList list;
    // Unknown ids get an empty map, not an error.
    for (int id : ids)
        list.append(DBusMenuItemProperties{id, Properties(id)});
    return list;
}

QDBusVariant DBusMenu::GetProperty(int id, const QString& name)
{
    return QDBusVariant(Properties(id).value(name));
}

bool DBusMenu::HandleEvent(int id, const QString& eventId)
{
    if (eventId == QLatin1String("clicked")) {
        QAction* action = Action(id);
        // Returning false here is what puts the id into EventGroup's idErrors.
        if (!action)
            return false;
        // Once the call is answered: a command may run a dialog's own loop.
        QPointer<QAction> later(action);
        // The QPointer drops an action deleted meanwhile, and enablement is checked again at
        // trigger time.
        QTimer::singleShot(0, this, [later] {
            if (later && later->isEnabled())
                later->trigger();
        });
    } else if (id == 0 && eventId == QLatin1String("opened")) {
        if (m_hooks.opening)
            m_hooks.opening();
    } else if (id == 0 && eventId == QLatin1String("closed")) {
        if (m_hooks.closed)
            m_hooks.closed();
    }
    // Events other than a click on an unknown id always report success.
    return true;
}

void DBusMenu::Event(int id, const QString& eventId, const QDBusVariant&, uint)
{
    HandleEvent(id, eventId);
}

QList<int> DBusMenu::EventGroup(const DBusMenuEvents& events)
{
    QList<int> idErrors;
    for (const DBusMenuEvent& event : events) {
        if (!HandleEvent(event.id, event.eventId))
            idErrors.append(event.id);
    }
    return idErrors;
}

bool DBusMenu::AboutToShow(int id)
{
    if (id == 0 && m_hooks.opening)
        m_hooks.opening();
    // The opening rebuilt the items: the host reads them again.
    return id == 0;
}

QList<int> DBusMenu::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors)
{
    QList<int> updates;
    for (int id : ids) {
        if (AboutToShow(id))
            updates.append(id);
    }
    // Always empty: an unknown id simply gets no update.
    idErrors.clear();
    return updates;
}
