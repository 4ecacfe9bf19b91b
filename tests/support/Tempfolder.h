#pragma once
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A real temporary folder for one test, removed afterwards. Paths end with the separator, like
// every folder value of the program.
class Tempfolder {
public:
    Tempfolder() { QVERIFY2(m_dir.isValid(), qPrintable(m_dir.errorString())); }

    QString path() const { return m_dir.path() + QDir::separator(); }
    // path() + relative, with the separators of relative taken as they are.
    QString operator()(const QString &relative) const { return path() + relative; }

    // Creates the file (and its folders) with the given bytes.
    void Write(const QString &relative, const QByteArray &bytes = QByteArray("x")) const {
        const QString full = path() + relative;
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(full));
        file.write(bytes);
    }
    void Makefolder(const QString &relative) const { QVERIFY(QDir().mkpath(path() + relative)); }
    QByteArray Read(const QString &relative) const {
        QFile file(path() + relative);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool Exists(const QString &relative) const { return QFileInfo::exists(path() + relative); }

private:
    QTemporaryDir m_dir;
};
