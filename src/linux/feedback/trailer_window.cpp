#include "linux/feedback/trailer_window.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "core/settings/option_names.h"
#include "core/settings/options.h"
#include "core/texts/texts.h"
#include "core/volume/volume_control.h"
#include "core/volume/volume_mixer.h"
#include "linux/feedback/x11_selection.h"
#include "linux/feedback/feedback_constants.h"
#include "linux/feedback/level_line.h"
#include "linux/resources/sonaro_icon.h"
#include "linux/settings/language_choice.h"

using namespace feedback;

namespace {

class PopupAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit PopupAccessible(TrailerWindow* popup)
        : QAccessibleWidget(popup, QAccessible::Notification)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return Popup()->AccessibleLine();
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return Popup()->Level(); }
    void setCurrentValue(const QVariant&) override {} // shows the level; changing it is the wheel's job
    // Above 100 % (a sound server allows it) the range grows with the level,
    // so the value never lies outside it.
    QVariant maximumValue() const override { return std::max(100, Popup()->Level()); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    TrailerWindow* Popup() const { return static_cast<TrailerWindow*>(widget()); }
};

QAccessibleInterface* MakePopupAccessible(const QString&, QObject* object)
{
    if (auto* popup = dynamic_cast<TrailerWindow*>(object))
        return new PopupAccessible(popup);
    return nullptr;
}

} // namespace

TrailerWindow::TrailerWindow()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::WindowDoesNotAcceptFocus)
    , m_fade(this, "windowOpacity")
{
    static const bool accessible = (QAccessible::installFactory(MakePopupAccessible), true);
    (void)accessible;
    // Never takes the focus, never in the taskbar or the window switcher
    // (a tooltip window is neither).
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowTitle(QString::fromLatin1(kTrailerTitle));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    SetUpForCompositor(IsCompositorRunning());
    // Panels come and go, screens are plugged and unplugged: the place
    // follows the primary screen's work area.
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &TrailerWindow::FollowPrimaryScreen);
    FollowPrimaryScreen();

    m_hideTimer.setSingleShot(true);
    // Never early: a coarse timer may fire 5 % before "ShowTrailerMS".
    m_hideTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_hideTimer, &QTimer::timeout, this, &TrailerWindow::OnHideTimer);
    connect(&m_fade, &QPropertyAnimation::finished, this, [this] {
        if (m_fade.endValue().toDouble() == 0.0)
            hide();
    });
    Refresh();
}

void TrailerWindow::SetUpForCompositor(bool composited)
{
    m_composited = composited;
    setAttribute(Qt::WA_TranslucentBackground, composited);
    const int margin = composited ? kTrailerShadow : 0;
    setFixedSize(kTrailerWidth + 2 * margin, kTrailerHeight + 2 * margin);
    Place();
}

void TrailerWindow::FollowCompositor()
{
    // A compositor started or ended since the window was made (the user
    // switched it, or it came after Sonaro at login). The window's kind,
    // with an alpha channel or without, is fixed when it is made: without a
    // compositor its see-through shadow margin would show black. Make it anew.
    const bool composited = IsCompositorRunning();
    if (composited == m_composited)
        return;
    m_fade.stop();
    hide();
    destroy();
    setWindowOpacity(1.0);
    SetUpForCompositor(composited);
}

QRect TrailerWindow::PanelRect() const
{
    const int margin = m_composited ? kTrailerShadow : 0;
    return QRect(margin, margin, kTrailerWidth, kTrailerHeight);
}

void TrailerWindow::FollowPrimaryScreen()
{
    disconnect(m_screenGeometry);
    disconnect(m_screenWorkArea);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        m_screenGeometry = connect(screen, &QScreen::geometryChanged, this, &TrailerWindow::Place);
        m_screenWorkArea = connect(screen, &QScreen::availableGeometryChanged, this, &TrailerWindow::Place);
    }
    Place();
}

KeepClearArea TrailerWindow::KeepClear() const
{
    return m_keepClear ? m_keepClear() : KeepClearArea();
}

void TrailerWindow::Place()
{
    // Against the primary screen's work area, so a panel at the bottom or
    // the right keeps the popup off it.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect shadow = PanelRect();
    QRect panel(area.x() + area.width() - kTrailerWidth - kTrailerRightMargin,
                area.y() + area.height() - kTrailerHeight - kTrailerBottomMargin, kTrailerWidth, kTrailerHeight);
    const KeepClearArea menu = KeepClear();
    const int gap = kTrailerMenuGap + shadow.x();
    if (menu.open && !menu.place.isEmpty() && panel.adjusted(-gap, -gap, gap, gap).intersects(menu.place)) {
        // Above the menu where the work area has room for it, else on its left.
        if (menu.place.top() - gap - kTrailerHeight >= area.top())
            panel.moveBottom(menu.place.top() - 1 - gap);
        else
            panel.moveRight(menu.place.left() - 1 - gap);
    }
    move(panel.x() - shadow.x(), panel.y() - shadow.y());
}

void TrailerWindow::FollowKeepClear()
{
    if (isVisible())
        PlaceOrHide();
}

bool TrailerWindow::PlaceOrHide()
{
    const KeepClearArea menu = KeepClear();
    if (menu.open && menu.place.isEmpty()) {
        // Over a menu the panel draws, somewhere: the notification says it.
        m_fade.stop();
        hide();
        return false;
    }
    Place();
    return true;
}

void TrailerWindow::Refresh()
{
    if (m_appLine)
        return;
    // An unreadable level (the server gone) is never shown as 0: the last
    // one stays until the server answers again.
    uint32_t pair = 0;
    if (ReadDevicePair(VolumeDevice::First, &pair) != kMixerNoError)
        return;
    const VolumeState state = GetVolumeState();
    const QString label = FormatLevelLine(text::kVolumeLabel, state);
    const double percent = static_cast<double>(state.level);
    const int position = static_cast<int>(percent);
    // The level a reader hears is the one the line shows (rounded, as the
    // line's format rounds), not the bar's truncated position.
    const int level = static_cast<int>(std::nearbyint(percent));
    // Repaint only on a change.
    if (label != m_label || position != m_barPosition) {
        m_label = label;
        m_barPosition = position;
        update();
    }
    // A screen reader hears the change, also while the popup stays up.
    const bool lineChanged = m_label.simplified() != m_accessibleLine;
    const bool levelChanged = level != m_level;
    m_accessibleLine = m_label.simplified();
    m_level = level;
    if (!QAccessible::isActive())
        return;
    if (lineChanged) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    if (levelChanged) {
        QAccessibleValueChangeEvent event(this, level);
        QAccessible::updateAccessibility(&event);
    }
}

QString TrailerWindow::AccessibleLine() const
{
    return m_accessibleLine;
}

void TrailerWindow::FollowLevel()
{
    if (isVisible())
        Refresh();
}

void TrailerWindow::ShowForChange()
{
    // The option goes to the timer unchanged, but a timer takes at most
    // INT_MAX milliseconds: a larger value would wrap to a negative one that
    // never fires, and the popup would stay for good.
    const uint32_t showMs = ReadOptionDWORD(opt::kShowTrailerMS, kShowTrailerMsDefault);
    m_hideTimer.start(static_cast<int>(std::min<uint32_t>(showMs, static_cast<uint32_t>(INT_MAX))));
    m_appLine = false;
    FollowCompositor();
    Refresh();
    ShowNow();
}

void TrailerWindow::ShowAppLine(const QString& line, int level)
{
    const uint32_t showMs = ReadOptionDWORD(opt::kShowTrailerMS, kShowTrailerMsDefault);
    m_hideTimer.start(static_cast<int>(std::min<uint32_t>(showMs, static_cast<uint32_t>(INT_MAX))));
    m_appLine = true;
    FollowCompositor();
    m_label = line;
    m_barPosition = level < 0 ? 0 : level;
    m_level = level;
    m_accessibleLine = line.simplified();
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    ShowNow();
}

void TrailerWindow::ShowNow()
{
    if (!PlaceOrHide())
        return;
    const bool fadingOut = m_fade.state() == QAbstractAnimation::Running && m_fade.endValue().toDouble() == 0.0;
    if (isVisible() && !fadingOut)
        return;
    m_fade.stop();
    if (m_composited) {
        if (!isVisible())
            setWindowOpacity(0.0);
        show();
        m_fade.setDuration(kTrailerFadeInMs);
        m_fade.setStartValue(windowOpacity());
        m_fade.setEndValue(1.0);
        m_fade.start();
    } else {
        show();
    }
    raise();
}

void TrailerWindow::OnHideTimer()
{
    if (ReadOptionBOOL(opt::kKeepTrailerWindow, 0))
        return; // stays up until the next change re-arms the timer
    if (!m_composited) {
        hide();
        return;
    }
    m_fade.stop();
    m_fade.setDuration(kTrailerFadeOutMs);
    m_fade.setStartValue(windowOpacity());
    m_fade.setEndValue(0.0);
    m_fade.start();
}

namespace {

void PaintShadow(QPainter& painter, const QRect& panel)
{
    // A soft shadow: rings of falling opacity, a little lower than the panel.
    painter.setPen(Qt::NoPen);
    for (int i = kTrailerShadow; i > 0; --i) {
        const int alpha = 6 + (kTrailerShadow - i) * 4;
        painter.setBrush(QColor(0, 0, 0, alpha / 2));
        painter.drawRoundedRect(panel.adjusted(-i, -i + 3, i, i + 3).adjusted(0, 0, 0, 0), i, i);
    }
}

void PaintBar(QPainter& painter, const QRect& bar, int position)
{
    painter.setPen(kBarFrame);
    painter.setBrush(kBarTrack);
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    const int clamped = position < 0 ? 0 : (position > 100 ? 100 : position);
    const QRect inner = bar.adjusted(1, 1, -1, -1);
    const int filled = inner.width() * clamped / 100;
    if (filled <= 0)
        return;
    QLinearGradient gradient(inner.topLeft(), inner.bottomLeft());
    gradient.setColorAt(0.0, kBarFillLight);
    gradient.setColorAt(0.45, kBarFillDark);
    gradient.setColorAt(1.0, kBarFillLight);
    painter.fillRect(QRect(inner.x(), inner.y(), filled, inner.height()), gradient);
}

} // namespace

void TrailerWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, m_composited);
    const QRect panel = PanelRect();
    if (m_composited)
        PaintShadow(painter, panel);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(panel, kTrailerBackground);
    if (!m_composited) {
        // Without a compositor there is no shadow to set it off the desktop.
        painter.setPen(kTrailerBorder);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(panel.adjusted(0, 0, -1, -1));
    }
    SonaroIcon().paint(&painter, QRect(panel.x() + kTrailerIconX, panel.y() + kTrailerIconY, kTrailerIconSize, kTrailerIconSize));
    painter.setPen(kTrailerText);
    painter.drawText(QRect(panel.x() + kTrailerTextX, panel.y() + kTrailerTextY, kTrailerBarWidth, kTrailerTextHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_label);
    PaintBar(painter, QRect(panel.x() + kTrailerTextX, panel.y() + kTrailerBarY, kTrailerBarWidth, kTrailerBarHeight),
             m_barPosition);
}
