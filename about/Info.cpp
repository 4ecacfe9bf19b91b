#include "about/Info.h"

Tinfodialog::Tinfodialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Infodialog"));
    resize(489, 194);
}
