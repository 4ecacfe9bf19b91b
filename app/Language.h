#pragma once

#include <QLocale>

class QTranslator;

// The program speaks German under a German locale, with Qt's own dialogs, buttons and key
// names in German too; under any other locale it speaks English throughout (Qt's own texts
// are English). The protocol lines stay German in every language: they are a file format.
// Installs the translator for `locale` into the running application, which owns it; returns it
// (nullptr when none was found), so that it can be removed again.
QTranslator *Uselanguage(const QLocale &locale = QLocale::system());
// True when the program speaks German under `locale`.
bool Germanlocale(const QLocale &locale = QLocale::system());
