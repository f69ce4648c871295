// Sonaro's icon in an XEmbed tray: a small window that asks the tray's
// manager to dock it. Qt's own tray icon cannot serve here once it has chosen
// StatusNotifierItem (it chooses once per process), so the XEmbed side is
// Sonaro's own and follows the tray as it comes and goes.
#pragma once

#include <cstdint>
#include <functional>

#include <QWidget>

struct XEmbedIconActions {
    std::function<void(const QPoint&)> menu; // a right click, at this place
    std::function<void()> click;             // a left click
    std::function<void()> doubleClick;
};

class XEmbedIcon : public QWidget {
public:
    XEmbedIcon(uint32_t manager, XEmbedIconActions actions);

    uint32_t Manager() const { return m_manager; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void RequestDock();

    uint32_t m_manager;
    XEmbedIconActions m_actions;
};
