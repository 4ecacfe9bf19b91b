#pragma once
#include "forms/Windowdialogs.h"
#include "mainwindow/Protocollines.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QList>

class QListView;
class QPushButton;

// The protocol of this program run in a window of its own, beside the design: the lines as
// the runs write them, each tinted with its outcome's colour, selectable and copyable, and
// a button that saves them to a file of the user's choice. Not modal; kept for the program run.
// Lines are added once per turn of the event loop, and the view follows the end only while it
// is shown and the user has not scrolled away: a hidden window costs a line's text and colour.
class Tprotokollfenster : public QDialog {
    Q_OBJECT
public:
    explicit Tprotokollfenster(QWidget *parent = nullptr);

    // Adds a line at the end (shown from the next turn of the event loop); an invalid colour
    // leaves it untinted.
    void Append(const QString &line, const QColor &colour, const QString &outcome = QString());
    const Protocollines &Model() const { return *m_model; }
    // The selected lines, one per line (all lines when none is selected), to the clipboard.
    void Copylines();
    QCoro::Task<> Saveclick();

    void Usedialogs(Dialogs &dialogs) { m_dialogs = &dialogs; }

    QListView *Lines = nullptr;
    QPushButton *Savebutton = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QColor Linetint(const QColor &colour);
    void Flush();

    Protocollines *m_model;
    QList<Protocollines::Line> m_pending;
    bool m_flushqueued = false;
    QHash<QRgb, QColor> m_tints; // the tint of each outcome colour on the current palette
    Windowdialogs m_boxes{this};
    Dialogs *m_dialogs = &m_boxes;
};
