/*
 * Sets the window's attention hint first, so it appears even without a session bus, then sends one
 * Notify call and drops the reply.
 */
#include "forms/Desktopnote.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>
#include <QWidget>

void Desktopnote(QWidget *window, const QString &title, const QString &text) {
    QApplication::alert(window);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("org.talmor.Orbelindownloader"));
    // The order and the integer types form the call's signature. Id 0 replaces no earlier note; a
    // timeout of -1 leaves the duration to the service.
    notify << QCoreApplication::applicationName() << uint(0) << QStringLiteral("org.talmor.Orbelindownloader")
           << title << text << QStringList() << hints << int(-1);
    bus.call(notify, QDBus::NoBlock);
}
