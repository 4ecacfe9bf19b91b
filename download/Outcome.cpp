#include "download/Outcome.h"

#include "download/Http.h"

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
        return QStringLiteral("gespeichert");
    case Outcomekind::Present:
        return QStringLiteral("schon vorhanden");
    case Outcomekind::Missing:
        return QStringLiteral("fehlt auf dem Server");
    case Outcomekind::Outofsize:
        return QStringLiteral("übersprungen (Größe)");
    case Outcomekind::Notimage:
        return QStringLiteral("nicht gefunden");
    case Outcomekind::Failed:
        break;
    }
    return QStringLiteral("Fehler");
}

QString Outcomelegend() {
    return QStringLiteral("Grün: gespeichert\nBlau: schon vorhanden\nRot: nicht gefunden (kein Bild)\n"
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
