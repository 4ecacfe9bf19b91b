#include "download/Outcome.h"

QString Outcomeword(const QColor &colour) {
    if (colour == Outcome::Stored)
        return QStringLiteral("gespeichert");
    if (colour == Outcome::Exists)
        return QStringLiteral("schon vorhanden");
    if (colour == Outcome::Notfound)
        return QStringLiteral("nicht gefunden");
    if (colour == Outcome::Skipped)
        return QStringLiteral("übersprungen (Größe)");
    if (colour == Outcome::Failed)
        return QStringLiteral("Fehler");
    return QString();
}

QString Outcomelegend() {
    return QStringLiteral("Grün: gespeichert\nBlau: schon vorhanden\nRot: nicht gefunden\n"
                          "Gelb: übersprungen (Größe)\nViolett: Fehler");
}
