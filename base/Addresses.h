#pragma once
#include <QString>

#include <optional>

// Server addresses as people paste them.

// The server directory a pasted address means: without its query and fragment (a listing's
// sort link "?C=M;O=D", a token) and without a last path segment that names a page
// ("index.html", a script); the rest as typed. An address that is already a directory comes
// back unchanged.
QString Directoryaddress(const QString &url);

// The directory a redirect moved a run's directory to: when location is requested's path under
// another scheme or host (http to https, a new server), location without its file name;
// nothing for any other redirect.
std::optional<QString> Moveddirectory(const QString &requested, const QString &location);

// Whether the address names an http or https server.
bool Webaddress(const QString &url);

// text with the password of every address in it replaced by "***" ("http://user:***@host/"),
// for what is shown and written.
QString Hidepasswords(const QString &text);

// The next numbered server directory after a directory address whose last segment ends in
// digits ("…/orbJPGFullS09/" gives "…/orbJPGFullS10/"): the number one higher, with as many
// digits at least. Nothing for any other address.
std::optional<QString> Nextdirectory(const QString &url);
