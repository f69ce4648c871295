// The running copy of Sonaro for Linux: one object that owns every part as
// a member. Members are constructed in the order the program starts them and
// destroyed in reverse, so nothing is used after it is gone:
//   the mixer (the sound server connection), the wheel source and the arrow
//   keys' tick (which step through the mixer), the popup and the notifier,
//   the monitor (first level read, then the mixer's changes followed), and
//   last the tray icon, so that a change from the moment the icon shows is
//   announced.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <memory>

#include "linux/app/app_wheel.h"
#include "linux/app/arrow_key_tick.h"
#include "linux/app/session_activity.h"
#include "linux/app/wm_binding_check.h"
#include "linux/feedback/notifier.h"
#include "linux/feedback/trailer_window.h"
#include "linux/feedback/tray_icon.h"
#include "linux/feedback/volume_monitor.h"
#include "linux/input/wheel_source.h"
#include "linux/volume/pulse_mixer.h"

class SonaroApp : public QObject {
public:
    // Needs the QApplication, and this process must be the only copy. The
    // store warning, the first-run settings dialog (firstRun) and the splash
    // follow from inside the event loop.
    explicit SonaroApp(bool firstRun);
    ~SonaroApp() override;
    SonaroApp(const SonaroApp&) = delete;
    SonaroApp& operator=(const SonaroApp&) = delete;

private:
    TrayCommands MakeTrayCommands();
    template <typename Dialog>
    void RunModal();
    void TellWheelSourceError();
    void FollowSessionActivity();
    void ProbeOptionStore();

    PulseMixer m_mixer;
    WheelSource m_wheel;
    // Only where the wheel comes from the kernel's devices.
    std::unique_ptr<SessionActivity> m_sessionActivity;
    ArrowKeyTick m_tick;
    TrailerWindow m_trailer;
    // The wheel with the combination plus Shift, shown in the popup.
    AppWheel m_appWheel{m_mixer, m_trailer};
    Notifier m_notifier;
    VolumeMonitor m_monitor;
    TrayIcon m_tray;
    // Says in the log when the window manager binds the wheel combination.
    WindowManagerBindingCheck m_bindingCheck;
    // At most one modal dialog of the tray is open at a time; while it is,
    // the icon's clicks only raise it.
    QPointer<QDialog> m_openDialog;
};
