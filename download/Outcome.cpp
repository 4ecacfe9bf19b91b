#include "download/Outcome.h"

#include "net/Http.h"

#include <QCoreApplication>

QColor Outcomecolour(Outcomekind kind) {
    switch (kind) {
    case Outcomekind::Stored:
        return Outcome::Stored;
    case Outcomekind::Present:
        return Outcome::Exists;
    case Outcomekind::Outofsize:
        return Outcome::Skipped;
    case Outcomekind::Notimage:
        return Outcome::Notfound;
    case Outcomekind::Missing:
    case Outcomekind::Failed:
        break;
    }
    return Outcome::Failed;
}

QString Outcomeword(Outcomekind kind) {
    switch (kind) {
    case Outcomekind::Stored:
        return QCoreApplication::translate("Outcome", "gespeichert");
    case Outcomekind::Present:
        return QCoreApplication::translate("Outcome", "schon vorhanden");
    case Outcomekind::Missing:
        return QCoreApplication::translate("Outcome", "fehlt auf dem Server");
    case Outcomekind::Outofsize:
        return QCoreApplication::translate("Outcome", "übersprungen (Größe)");
    case Outcomekind::Notimage:
        return QCoreApplication::translate("Outcome", "nicht gefunden");
    case Outcomekind::Failed:
        break;
    }
    return QCoreApplication::translate("Outcome", "Fehler");
}

QString Outcomelegend() {
    return QCoreApplication::translate(
        "Outcome", "Grün: gespeichert\nBlau: schon vorhanden\nRot: nicht gefunden (kein Bild)\n"
                   "Gelb: übersprungen (Größe)\nViolett: fehlt auf dem Server, oder Fehler");
}

bool Noanswer(const std::exception &error) {
    const auto *http = dynamic_cast<const Httperror *>(&error);
    return http && http->code() == 0;
}

Outcomekind Failurekind(const std::exception &error) {
    const auto *http = dynamic_cast<const Httperror *>(&error);
    return http && (http->code() == 404 || http->code() == 410) ? Outcomekind::Missing : Outcomekind::Failed;
}
