/*
 * Shows the protocol as a list whose items are the only store of its lines: copying and saving
 * both read the texts back from there. Append keeps each line's outcome colour in the item beside
 * the painted tint, so that changeEvent can tint the lines anew for another palette. Linetint
 * computes a tint once per colour and caches it until then. Saving is a coroutine that waits for
 * its dialogs.
 */
#include "download/Protokollfenster.h"

#include "base/Contrast.h"

#include "base/Error.h"
#include "base/Files.h"
#include "base/Folders.h"
#include "base/Tasks.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

Tprotokollfenster::Tprotokollfenster(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Protokollfenster"));
    setWindowTitle(tr("Protokoll"));
    setModal(false);
    Lines = new QListWidget(this);
    Lines->setObjectName(QStringLiteral("Lines"));
    Lines->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Lets the view measure one item for all, which keeps a long protocol cheap to lay out.
    Lines->setUniformItemSizes(true);
    Lines->setToolTip(tr("Die Zeilen des Protokolls dieses Programmlaufs; markierte Zeilen "
                         "kopiert Strg+C"));
    Lines->setAccessibleName(tr("Protokoll"));
    auto *copy = new QAction(tr("Kopieren"), Lines);
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut acts only while the list itself has the focus; the same action also forms its
    // context menu.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &Tprotokollfenster::Copylines);
    Lines->addAction(copy);
    Lines->setContextMenuPolicy(Qt::ActionsContextMenu);

    Savebutton = new QPushButton(tr("&Speichern..."), this);
    Savebutton->setToolTip(tr("Speichert das Protokoll in eine Datei Ihrer Wahl"));
    // A clicked handler cannot await a task, so the coroutine is started detached.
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

void Tprotokollfenster::Append(const QString &line, const QColor &colour) {
    // Giving the list as parent appends the item and makes the list its owner.
    auto *item = new QListWidgetItem(line, Lines);
    if (colour.isValid()) {
        // The untinted colour is kept because a new tint must start from it, not from the tint of
        // the old palette.
        item->setData(Qt::UserRole, colour);
        item->setBackground(Linetint(colour));
    }
    // The list follows new lines only while no row is current; once the user has picked one, it
    // stays where it is.
    if (Lines->count() > 1 && Lines->currentRow() < 0)
        Lines->scrollToBottom();
}

QColor Tprotokollfenster::Linetint(const QColor &colour) {
    // A colour not seen before gets an invalid entry here, which marks it as still to be computed;
    // the reference writes the result straight into the cache.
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
        // The cache must be emptied before the loop, or Linetint would hand back the tints of the
        // old palette.
        m_tints.clear();
        for (int row = 0; row < Lines->count(); ++row) {
            QListWidgetItem *item = Lines->item(row);
            const QVariant colour = item->data(Qt::UserRole);
            if (colour.isValid())
                item->setBackground(Linetint(colour.value<QColor>()));
        }
    }
    QDialog::changeEvent(event);
}

void Tprotokollfenster::Copylines() {
    QStringList texts;
    // Going through the rows keeps the copied lines in list order, whatever order they were
    // selected in.
    for (int row = 0; row < Lines->count(); ++row) {
        if (Lines->item(row)->isSelected())
            texts << Lines->item(row)->text();
    }
    if (texts.isEmpty()) {
        for (int row = 0; row < Lines->count(); ++row)
            texts << Lines->item(row)->text();
    }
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
    // The texts are gathered after the dialog has closed, so lines appended while it was open are
    // saved too.
    QStringList texts;
    for (int row = 0; row < Lines->count(); ++row)
        texts << Lines->item(row)->text();
    // A catch block may not contain co_await, so the message is carried out of it and shown
    // afterwards.
    std::optional<QString> failure;
    try {
        Writelines(*path, texts);
    } catch (const std::exception &error) {
        failure = Errortext(error);
    }
    if (failure)
        co_await m_dialogs->Tell(Dialogs::Kind::Error, *failure);
}
