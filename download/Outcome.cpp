/*
 * Turns exceptions and outcomes into what the user sees: a caught error is sorted by its dynamic
 * type into a cause and a kind, and both enums are mapped to translated words, the kind also to a
 * colour. Causeof asks where a failure arose, Failurekind looks only at the HTTP status, so a
 * plain Httperror with 404 is Answer as a cause and Missing as a kind. The functions share no
 * state and can be called in any order.
 */
#include "download/Outcome.h"

#include "base/Files.h"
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
        // Missing and Failed leave the switch together and take the colour returned after it.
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

Failurecause Causeof(const std::exception &error) {
    // Fetchfailure derives from Httperror, so it must be tested first. The branch below can only
    // answer Answer, Corrupt or Network, and a carried Local would be lost in it.
    if (const auto *fetch = dynamic_cast<const Fetchfailure *>(&error))
        return fetch->cause();
    if (const auto *http = dynamic_cast<const Httperror *>(&error)) {
        if (http->code() != 0)
            return Failurecause::Answer;
        // An empty optional equals neither value, so an error without a Netfailure counts as
        // Network.
        const std::optional<Netfailure> failure = http->failure();
        if (failure == Netfailure::Corrupted || failure == Netfailure::Headerstoolarge)
            return Failurecause::Corrupt;
        return Failurecause::Network;
    }
    if (dynamic_cast<const Writeerror *>(&error))
        return Failurecause::Local;
    return Failurecause::Corrupt;
}

bool Noanswer(const std::exception &error) {
    return Causeof(error) == Failurecause::Network;
}

QString Causeword(Failurecause cause) {
    switch (cause) {
    case Failurecause::Answer:
        return QCoreApplication::translate("Outcome", "Antwort des Servers");
    case Failurecause::Network:
        return QCoreApplication::translate("Outcome", "keine Antwort");
    case Failurecause::Local:
        return QCoreApplication::translate("Outcome", "Datenträger oder Ordner");
    case Failurecause::Corrupt:
        break;
    }
    return QCoreApplication::translate("Outcome", "fehlerhafte Antwort");
}

Outcomekind Failurekind(const std::exception &error) {
    const auto *http = dynamic_cast<const Httperror *>(&error);
    // The cast gives null for other exceptions, which then count as Failed. A Fetchfailure passes
    // it and keeps its code: 410 gives Missing, 500 gives Failed.
    return http && (http->code() == 404 || http->code() == 410) ? Outcomekind::Missing : Outcomekind::Failed;
}
