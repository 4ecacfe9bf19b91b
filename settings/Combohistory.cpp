#include "settings/Combohistory.h"

#include <QComboBox>

int Combohistory::count() const {
    return m_box->count();
}

QString Combohistory::at(int index) const {
    return m_box->itemText(index);
}

void Combohistory::insert(int index, const QString &text) {
    const QString shown = m_box->currentText();
    const bool wasEmpty = m_box->count() == 0;
    m_box->insertItem(index, text);
    if (wasEmpty && m_box->currentIndex() != -1)
        m_box->setCurrentIndex(-1); // an entry added to an empty list is not a choice
    if (m_box->currentText() != shown)
        m_box->setEditText(shown);
}

void Combohistory::removeAt(int index) {
    const QString shown = m_box->currentText();
    const bool wasCurrent = m_box->currentIndex() == index;
    m_box->removeItem(index);
    if (wasCurrent)
        m_box->setCurrentIndex(-1);
    if (m_box->currentText() != shown)
        m_box->setEditText(shown);
}
