/*
 * Loads the translation for a locale and installs it into the running application; the language
 * choice rests on Uilanguage, where 0 stands for German.
 */
#include "app/Language.h"

#include "about/Version.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool Germanlocale(const QLocale &locale) {
    return Uilanguage(locale) == 0;
}

QTranslator *Uselanguage(const QLocale &locale) {
    auto *translator = new QTranslator(QCoreApplication::instance());
    // German: the program's texts are German already; Qt's own come from its translations.
    const bool loaded = Germanlocale(locale)
                            ? translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                                               QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                            : translator->load(QStringLiteral(":/i18n/orbelindownloader_en.qm"));
    // The translator is already a child of the application, so a failed one is deleted here
    // instead of staying until the program ends.
    if (!loaded || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}
