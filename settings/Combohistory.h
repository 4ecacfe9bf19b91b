#pragma once
#include "settings/Settingsvalues.h"

class QComboBox;

// A combo box's drop-down list as a recently-used list. Changing the list never changes the
// text in the box: an editable combo box would otherwise take the first entry as its text
// when an entry is added to an empty list.
class Combohistory : public Historylist {
public:
    explicit Combohistory(QComboBox *box) : m_box(box) {}
    int count() const override;
    QString at(int index) const override;
    void insert(int index, const QString &text) override;
    void removeAt(int index) override;

private:
    QComboBox *m_box;
};
