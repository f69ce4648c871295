#include "linux/resources/sonaro_icon.h"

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

QPixmap SplashPicture(qreal devicePixelRatio)
{
    Q_INIT_RESOURCE(sonaro);
    // Twice the size for scaled screens, so the picture stays sharp there.
    QPixmap picture(devicePixelRatio > 1.0 ? QStringLiteral(":/sonaro/splash@2x.png")
                                           : QStringLiteral(":/sonaro/splash.png"));
    picture.setDevicePixelRatio(devicePixelRatio > 1.0 ? 2.0 : 1.0);
    return picture;
}
