/*
 * Shows the protocol lines in a list and lets them be copied or saved. Append only collects lines;
 * a queued Flush hands what has gathered to the model as one batch. For the background of a row
 * the model calls back into Linetint, which keeps each computed tint until the palette or style
 * changes. Copying and saving read the model, so a line still waiting for Flush is not yet part of
 * them.
 */
#include "mainwindow/Protokollfenster.h"

#include "base/Contrast.h"

#include "base/Error.h"
#include "base/Files.h"
#include "base/Folders.h"
#include "base/Tasks.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

Tprotokollfenster::Tprotokollfenster(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Protokollfenster"));
    setWindowTitle(tr("Protokoll"));
    setModal(false);
    m_model = new Protocollines(this);
    m_model->Tint = [this](const QColor &colour) { return Linetint(colour); };
    Lines = new QListView(this);
    Lines->setObjectName(QStringLiteral("Lines"));
    Lines->setModel(m_model);
    Lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lines->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Lines->setUniformItemSizes(true);
    Lines->setToolTip(tr("Die Zeilen des Protokolls dieses Programmlaufs; markierte Zeilen "
                         "kopiert Strg+C"));
    Lines->setAccessibleName(tr("Protokoll"));
    auto *copy = new QAction(tr("Kopieren"), Lines);
    copy->setShortcut(QKeySequence::Copy);
    // Ctrl+C acts only while the list itself has the focus.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &Tprotokollfenster::Copylines);
    Lines->addAction(copy);
    Lines->setContextMenuPolicy(Qt::ActionsContextMenu);

    Savebutton = new QPushButton(tr("&Speichern..."), this);
    Savebutton->setToolTip(tr("Speichert das Protokoll in eine Datei Ihrer Wahl"));
    connect(Savebutton, &QPushButton::clicked, this, [this] { Startdetached(Saveclick()); });
    auto *close = new QPushButton(tr("S&chließen"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Savebutton);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *column = new QVBoxLayout(this);
    column->addWidget(Lines, 1);
    column->addLayout(buttons);
    resize(640, 420);
}

void Tprotokollfenster::Append(const QString &line, const QColor &colour, const QString &outcome) {
    m_pending.append(Protocollines::Line{line, colour, outcome});
    // The exchange yields the old flag: the first line since the last Flush queues a call, later
    // ones just join the batch. Three calls in a row thus post one Flush, which adds three rows.
    if (!std::exchange(m_flushqueued, true))
        QMetaObject::invokeMethod(this, &Tprotokollfenster::Flush, Qt::QueuedConnection);
}

void Tprotokollfenster::Flush() {
    // Cleared before the insert, so a line appended during it queues a Flush of its own instead of
    // being stranded.
    m_flushqueued = false;
    const QScrollBar *bar = Lines->verticalScrollBar();
    // Read before the insert, because new rows raise the maximum. A reader who has scrolled up
    // keeps their place; one at the end follows the new lines.
    const bool atend = bar->value() == bar->maximum();
    m_model->Add(std::exchange(m_pending, {}));
    if (isVisible() && atend)
        Lines->scrollToBottom();
}

void Tprotokollfenster::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    Lines->scrollToBottom(); // lines added while hidden did not move it
}

QColor Tprotokollfenster::Linetint(const QColor &colour) {
    // A colour not met before gets an invalid entry here, and the reference lets the assignment
    // below fill it in place.
    QColor &tint = m_tints[colour.rgb()];
    if (!tint.isValid()) {
        // A light tint of the outcome's colour, with the text still readable on it.
        const QPalette &palette = Lines->palette();
        tint = Tint(colour, palette.color(QPalette::Base), palette.color(QPalette::Text), 70);
    }
    return tint;
}

void Tprotokollfenster::changeEvent(QEvent *event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // The tints were mixed from the old palette; they go first, so that the repaint Retint
        // asks for computes new ones.
        m_tints.clear();
        m_model->Retint();
    }
    QDialog::changeEvent(event);
}

void Tprotokollfenster::Copylines() {
    QStringList texts;
    QModelIndexList selected = Lines->selectionModel()->selectedRows();
    // The selection need not come in row order. Indexes compare by row first, so rows 7, 2 and 5
    // are copied as 2, 5, 7.
    std::sort(selected.begin(), selected.end());
    for (const QModelIndex &row : selected)
        texts << m_model->Text(row.row());
    // With nothing selected, the whole protocol is copied.
    if (texts.isEmpty())
        texts = m_model->Texts();
    QApplication::clipboard()->setText(texts.join(u'\n'));
}

QCoro::Task<> Tprotokollfenster::Saveclick() {
    const Dialogs::Filechoice choice{.title = tr("Protokoll speichern"),
                                     .folder = Programfolders().Documentsfolder,
                                     .name = tr("Protokoll.txt"),
                                     .filter = tr("Textdateien (*.txt);;Alle Dateien (*)"),
                                     .extension = QStringLiteral("txt")};
    const std::optional<QString> path = co_await m_dialogs->Savefile(choice);
    if (!path)
        co_return;
    // A catch block cannot co_await, so the message is carried out of it and shown afterwards.
    std::optional<QString> failure;
    try {
        // The texts are taken after the chooser has closed, so lines flushed while it was open are
        // saved too.
        Writelines(*path, m_model->Texts());
    } catch (const std::exception &error) {
        failure = Errortext(error);
    }
    if (failure)
        co_await m_dialogs->Tell(Dialogs::Kind::Error, *failure);
}
