// The volume popup ("trailer window"): a small frameless window near the
// bottom-right corner of the primary screen that shows the level as text and
// bar. Created once, hidden; the monitor shows it on every change and it
// hides itself "ShowTrailerMS" later unless "KeepTrailerWindow" is set.
// Screen readers meet it as a notification with the level as its name and
// value, and hear each change of either.
#pragma once

#include <QPropertyAnimation>
#include <QString>
#include <QTimer>
#include <QWidget>

class TrailerWindow : public QWidget {
public:
    TrailerWindow();

    // Re-reads the level; repaints only what changed. A level that cannot be
    // read (the sound server gone) leaves the last one shown: it is no 0 %.
    void Refresh();
    // The mixer reported a change: refreshed while shown, so a window kept
    // up by "KeepTrailerWindow" follows the level without polling it.
    void FollowLevel();
    // An announced change: restart the hide timer, bring the window up.
    void ShowForChange();

    // What a screen reader reads: the level line as painted, blanks
    // collapsed ("Volume: 45%"), so whatever the line says (a muted state
    // too) is what is heard; and the level as a value from 0 to 100.
    QString AccessibleLine() const;
    int Level() const { return m_level; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PlaceOnce();
    void SetUpForCompositor(bool composited);
    void FollowCompositor();
    void OnHideTimer();
    QRect PanelRect() const;

    bool m_composited = false;
    QString m_label;
    int m_barPosition = -1;
    QString m_accessibleLine;
    int m_level = -1;
    QTimer m_hideTimer;
    QPropertyAnimation m_fade;
};
