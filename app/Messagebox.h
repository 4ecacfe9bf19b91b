#pragma once
#include <QMessageBox>
#include <QString>

// A message box over owner, titled like it, with one OK button. The text is always shown as
// plain text: file names and server answers are never rendered as rich text.
QMessageBox *Makemessagebox(QWidget *owner, QMessageBox::Icon icon, const QString &message);

// Shows an error box and waits for OK (for handlers of the windows' own commands).
void Showerrorbox(QWidget *owner, const QString &message);
