// Whether this login session is the one in front, as logind tells it
// (org.freedesktop.login1, Session.Active, on the system bus). The kernel's
// input devices carry every session's input: while another user's session
// or a text console is in front, what is typed there is not this user's.
#pragma once

#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class SessionActivity : public QObject {
    Q_OBJECT
public:
    // Finds the session ($XDG_SESSION_ID, else this process's) and follows
    // it; without logind nothing is ever reported, and the session counts
    // as in front.
    SessionActivity();

signals:
    void activeChanged(bool active);

private slots:
    void OnPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void Follow(const QDBusObjectPath& session);
    void ReadActive();
    void Report(bool active);

    QString m_path;
    bool m_active = true;
};
