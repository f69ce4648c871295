#include "linux/resources/sonaro_icon.h"

#include <QPainter>
#include <QPen>
#include <QString>

namespace {
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
}

const QIcon& SonaroIcon()
{
    static const QIcon icon = [] {
        // The resources live in a static library: make sure they are linked in.
        Q_INIT_RESOURCE(sonaro);
        QIcon built;
        for (int size : kIconSizes)
            built.addFile(QStringLiteral(":/sonaro/icons/%1x%1/sonaro.png").arg(size), QSize(size, size));
        return built;
    }();
    return icon;
}

const QIcon& MutedSonaroIcon()
{
    static const QIcon icon = [] {
        QIcon built;
        for (int size : kIconSizes) {
            QPixmap pixmap = SonaroIcon().pixmap(size, size);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            // Over the sound waves, right of the speaker; whole pixels apart,
            // so the small sizes stay sharp.
            const qreal left = qRound(size * 0.56);
            const qreal right = qRound(size * 0.90);
            const qreal top = qRound(size * 0.33);
            const qreal bottom = top + (right - left);
            const qreal stroke = qMax<qreal>(2.0, qRound(size / 9.0));
            const QLineF lines[] = {{left, top, right, bottom}, {left, bottom, right, top}};
            painter.setPen(QPen(Qt::white, stroke + 2.0, Qt::SolidLine, Qt::RoundCap));
            painter.drawLines(lines, 2);
            painter.setPen(QPen(QColor(0xd0, 0x1c, 0x1c), stroke, Qt::SolidLine, Qt::RoundCap));
            painter.drawLines(lines, 2);
            painter.end();
            built.addPixmap(pixmap);
        }
        return built;
    }();
    return icon;
}

QPixmap SplashPicture(qreal devicePixelRatio)
{
    Q_INIT_RESOURCE(sonaro);
    // Twice the size for scaled screens, so the picture stays sharp there.
    QPixmap picture(devicePixelRatio > 1.0 ? QStringLiteral(":/sonaro/splash@2x.png")
                                           : QStringLiteral(":/sonaro/splash.png"));
    picture.setDevicePixelRatio(devicePixelRatio > 1.0 ? 2.0 : 1.0);
    return picture;
}
