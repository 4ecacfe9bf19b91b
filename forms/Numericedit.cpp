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
    // number into an exponent form that no longer reads back as the same value. The text is
    // kept only when it already reads as that number: "1,5" is not 1, though its integer is.
    if (double(value) != Value())
        setText(QString::number(value));
}
