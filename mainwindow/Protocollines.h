#pragma once
#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>

#include <functional>

// The lines of the protocol window: each line's text and outcome colour, nothing more. Lines
// arrive in batches, one insert per batch, so a view with uniform item sizes lays out only
// what is new.
class Protocollines : public QAbstractListModel {
public:
    struct Line {
        QString text;
        QColor colour;   // invalid: untinted
        QString outcome; // the outcome's word, for a screen reader: the colour it cannot see
    };
    explicit Protocollines(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex &parent = {}) const override;
    // The text, the background tint of its colour (Tint), its outcome's word as the accessible
    // description and, as Qt::UserRole, the colour.
    QVariant data(const QModelIndex &index, int role) const override;

    void Add(const QList<Line> &lines);
    const QString &Text(int row) const { return m_lines.at(row).text; }
    QStringList Texts() const;
    // Asks the view to paint the tints again (the palette changed).
    void Retint();

    // The tint a line of colour gets on the current palette.
    std::function<QColor(const QColor &colour)> Tint;

private:
    QList<Line> m_lines;
};
