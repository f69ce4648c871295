// The volume popup ("trailer window"): a small frameless window near the
// bottom-right corner of the primary screen's work area (clear of the
// panels) that shows the level as text and bar. Created once, hidden; the
// monitor shows it on every change and it hides itself "ShowTrailerMS"
// later unless "KeepTrailerWindow" is set. Screen readers meet it as a
// notification with the level as its name and value, and hear each change
// of either.
#pragma once

#include <functional>

#include <QMetaObject>
#include <QPropertyAnimation>
#include <QString>
#include <QTimer>
#include <QWidget>

// A place the popup must not cover: the tray menu while it is open. Open
// with an empty place is a menu the panel draws where nobody can tell; the
// popup stays away until it closes.
struct KeepClearArea {
    bool open = false;
    QRect place;
};

class TrailerWindow : public QWidget {
public:
    TrailerWindow();

    void SetKeepClear(std::function<KeepClearArea()> source) { m_keepClear = std::move(source); }
    // The area to keep clear changed (the menu opened or closed).
    void FollowKeepClear();

    // Re-reads the level; repaints only what changed. A level that cannot be
    // read (the sound server gone) leaves the last one shown: it is no 0 %.
    void Refresh();
    // The mixer reported a change: refreshed while shown, so a window kept
    // up by "KeepTrailerWindow" follows the level without polling it.
    void FollowLevel();
    // An announced change: restart the hide timer, bring the window up.
    void ShowForChange();
    // A step of one application's volume: `line` ("Name: 45%", or that the
    // window plays nothing) and the bar at `level` (-1: none) in place of
    // the output's level until the next change of the output.
    void ShowAppLine(const QString& line, int level);

    // What a screen reader reads: the level line as painted, blanks
    // collapsed ("Volume: 45%"), so whatever the line says (a muted state
    // too) is what is heard; and the level as a value from 0 to 100.
    QString AccessibleLine() const;
    int Level() const { return m_level; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Place();
    // Placed clear of the tray's open menu, or hidden over a menu whose place
    // is unknown; false when hidden.
    bool PlaceOrHide();
    void FollowPrimaryScreen();
    KeepClearArea KeepClear() const;
    void SetUpForCompositor(bool composited);
    void FollowCompositor();
    void OnHideTimer();
    QRect PanelRect() const;

    void ShowNow();

    bool m_composited = false;
    bool m_appLine = false;
    QString m_label;
    int m_barPosition = -1;
    QString m_accessibleLine;
    int m_level = -1;
    QTimer m_hideTimer;
    QPropertyAnimation m_fade;
    std::function<KeepClearArea()> m_keepClear;
    QMetaObject::Connection m_screenGeometry;
    QMetaObject::Connection m_screenWorkArea;
};
