/*
 * Keeps a complete set of settings values in memory, without any controls. Code written against
 * Settingsvalues, such as the history and number search functions, can work on it as it does on
 * the dialog. Its starting numbers come from the table in Settingdefaults.h.
 */
#pragma once
#include "settings/Settingdefaults.h"
#include "settings/Settingsvalues.h"

#include <array>

class Stringhistory : public Historylist {
public:
    int count() const override { return int(m_texts.size()); }
    // The index must lie between 0 and count() - 1; it goes to the QStringList unchecked.
    QString at(int index) const override { return m_texts.at(index); }
    void insert(int index, const QString &text) override { m_texts.insert(index, text); }
    void removeAt(int index) override { m_texts.removeAt(index); }

private:
    QStringList m_texts;
};

// Settings values held in plain fields, with the dialog's defaults: for runs without a window.
class Plainsettings : public Settingsvalues {
public:
    QString Urltext() const override { return m_url; }
    void setUrltext(const QString &text) override { m_url = text; }
    QString Verzeichnistext() const override { return m_verzeichnis; }
    void setVerzeichnistext(const QString &text) override { m_verzeichnis = text; }
    // The caller gets the member itself, so changes made through the reference stay in these
    // settings, and it must not outlive them.
    Historylist &Urllist() override { return m_urllist; }
    Historylist &Verzeichnislist() override { return m_verzeichnislist; }
    int ValueInt(Number field) const override { return m_numbers[size_t(field)]; }
    void setValueInt(Number field, int value) override { m_numbers[size_t(field)] = value; }
    bool Urlmapticked() const override { return m_urlmap; }
    // Not part of the Settingsvalues interface: only code that holds a Plainsettings can call it.
    void setUrlmap(bool ticked) { m_urlmap = ticked; }
    QString Gapservertext() const override { return m_gapserver; }
    void setGapservertext(const QString &text) { m_gapserver = text; }

private:
    QString m_url;
    QString m_verzeichnis;
    Stringhistory m_urllist;
    Stringhistory m_verzeichnislist;
    // Each initial number is stored under its field's enum value, the same index ValueInt uses, so
    // Kleiner starts at 6 and Groesser at 200 wherever their rows stand in the table.
    std::array<int, Numbersettings.size()> m_numbers = [] {
        std::array<int, Numbersettings.size()> numbers{};
        for (const Numbersetting &setting : Numbersettings)
            numbers[size_t(setting.field)] = setting.initial;
        return numbers;
    }();
    bool m_urlmap = Initialurlmap;
    QString m_gapserver = Initialgapserver();
};
