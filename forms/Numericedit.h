#pragma once
#include <QLineEdit>

// A right-aligned single-line edit that holds a number. Its text is the number as typed;
// Value is that text read in the user's number format (thousands separators ignored, 0 when
// empty or not a number) and ValueInt its whole-number form.
class Numericedit : public QLineEdit {
    Q_OBJECT
public:
    explicit Numericedit(const QString &text, QWidget *parent = nullptr);

    double Value() const;
    int ValueInt() const;
    // Setting a number other than the current one writes it into the text; setting the
    // current number again leaves the text as it is.
    void setValue(double value);
    void setValueInt(int value);
};
