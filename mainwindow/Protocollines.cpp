/*
 * An append-only list model: lines are added at the end and none is removed or changed, so a row
 * number keeps meaning the same line.
 */
#include "mainwindow/Protocollines.h"

#include <QBrush>

int Protocollines::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is itself a line and has no children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant Protocollines::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const Line &line = m_lines.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return line.text;
    case Qt::BackgroundRole:
        if (line.colour.isValid() && Tint)
            return QBrush(Tint(line.colour));
        return {};
    case Qt::AccessibleDescriptionRole:
        return line.outcome.isEmpty() ? QVariant() : QVariant(line.outcome);
    case Qt::UserRole:
        return line.colour.isValid() ? QVariant(line.colour) : QVariant();
    default:
        return {};
    }
}

void Protocollines::Add(const QList<Line> &lines) {
    if (lines.isEmpty())
        return;
    const int first = int(m_lines.size());
    // Both ends are inclusive: 3 lines added to 10 announce rows 10 to 12. An empty batch would
    // announce 10 to 9, hence the return above.
    beginInsertRows({}, first, first + int(lines.size()) - 1);
    m_lines += lines;
    endInsertRows();
}

QStringList Protocollines::Texts() const {
    QStringList texts;
    texts.reserve(m_lines.size());
    for (const Line &line : m_lines)
        texts << line.text;
    return texts;
}

void Protocollines::Retint() {
    if (!m_lines.isEmpty())
        emit dataChanged(index(0), index(int(m_lines.size()) - 1), {Qt::BackgroundRole});
}
