#pragma once
#include <QString>

class QWidget;

// Tells the person that something ended while they look elsewhere: a desktop notification
// through the freedesktop notification service (nothing when no service answers; the call
// does not wait for it) and the window's attention hint in the task bar.
void Desktopnote(QWidget *window, const QString &title, const QString &text);
