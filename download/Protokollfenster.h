#pragma once
#include "forms/Windowdialogs.h"

#include <QColor>
#include <QDialog>
#include <QHash>

class QListWidget;
class QPushButton;

// The protocol of this program run in a window of its own, beside the design: the lines as
// the runs write them, each tinted with its outcome's colour, selectable and copyable, and
// a button that saves them to a file of the user's choice. Not modal; kept for the program run.
class Tprotokollfenster : public QDialog {
    Q_OBJECT
public:
    explicit Tprotokollfenster(QWidget *parent = nullptr);

    // Adds a line at the end; an invalid colour leaves it untinted.
    void Append(const QString &line, const QColor &colour);
    // The selected lines, one per line (all lines when none is selected), to the clipboard.
    void Copylines();
    QCoro::Task<> Saveclick();

    void Usedialogs(Dialogs &dialogs) { m_dialogs = &dialogs; }

    QListWidget *Lines = nullptr;
    QPushButton *Savebutton = nullptr;

protected:
    void changeEvent(QEvent *event) override;

private:
    QColor Linetint(const QColor &colour);

    QHash<QRgb, QColor> m_tints; // the tint of each outcome colour on the current palette
    Windowdialogs m_boxes{this};
    Dialogs *m_dialogs = &m_boxes;
};
