#include "forms/Numericedit.h"

#include "base/Numbertext.h"

Numericedit::Numericedit(const QString &text, QWidget *parent) : QLineEdit(text, parent) {
    setAlignment(Qt::AlignRight);
}

double Numericedit::Value() const {
    return Numbervalue(text());
}

int Numericedit::ValueInt() const {
    return Truncateint(Value());
}

void Numericedit::setValue(double value) {
    if (value != Value())
        setText(Generalformat(value, 8));
}

void Numericedit::setValueInt(int value) {
    // Whole numbers are written in full: eight significant digits would turn a nine-digit
    // number into an exponent form that no longer reads back as the same value.
    if (value != ValueInt())
        setText(QString::number(value));
}
