// Sonaro's icon in an XEmbed tray: a small window that asks the tray's
// manager to dock it. Qt's own tray icon cannot serve here once it has chosen
// StatusNotifierItem (it chooses once per process), so the XEmbed side is
// Sonaro's own and follows the tray as it comes and goes.
#pragma once

#include <cstdint>
#include <functional>

#include <QIcon>
#include <QWidget>

struct XEmbedIconActions {
    std::function<void(const QPoint&)> menu; // a right click, at this place
    std::function<void()> click;             // a left click
    std::function<void()> doubleClick;
    std::function<void()> middleClick;
    std::function<void(bool up)> notch; // one notch of the wheel
};

class XEmbedIcon : public QWidget {
public:
    XEmbedIcon(uint32_t manager, XEmbedIconActions actions);

    uint32_t Manager() const { return m_manager; }
    void SetIcon(const QIcon& icon);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void RequestDock();

    uint32_t m_manager;
    XEmbedIconActions m_actions;
    int m_wheelRest = 0;
    QIcon m_icon;
};
