// Desktop notifications over org.freedesktop.Notifications, called directly
// so that each one replaces the previous one (its id) and carries the level
// as the "value" hint. Without a notification server nothing happens.
#pragma once

#include <cstdint>

#include <QString>

class Notifier {
public:
    // summary: the application name; body: the two lines; level 0..100.
    void Announce(const QString& summary, const QString& body, int level);

private:
    void Send();

    uint32_t m_lastId = 0;
    bool m_inFlight = false;
    bool m_queued = false;
    QString m_summary;
    QString m_body;
    int m_level = 0;
};
