#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes bytes to path through a temporary file in the same folder that takes the name only
// when complete: the file is replaced as a whole or not at all, also when the program is
// killed. Throws Error naming the file when it cannot be written.
void Savebytes(const QString &path, const QByteArray &bytes);

// Reads the lines of a UTF-8 text file with LF or CR LF line ends (a byte-order mark is
// skipped; the line end of the last line opens no further line). False when the file cannot
// be read.
bool Readlines(const QString &path, QStringList &lines);

// Writes lines to path, each ended by CR LF, as UTF-8 without byte-order mark (Savebytes).
void Writelines(const QString &path, const QStringList &lines);

// Copies the file from over the file to, replacing it as a whole; false when from cannot be
// read or to cannot be written.
bool Copyreplacing(const QString &from, const QString &to);
