/*
 * Builds boxes that delete themselves on closing, so a caller must not use the pointer afterwards;
 * owner must not be null.
 */
#include "app/Messagebox.h"

QMessageBox *Makemessagebox(QWidget *owner, QMessageBox::Icon icon, const QString &message) {
    auto *box = new QMessageBox(icon, owner->windowTitle(), message, QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

void Showerrorbox(QWidget *owner, const QString &message) {
    Makemessagebox(owner, QMessageBox::Critical, message)->exec();
}
