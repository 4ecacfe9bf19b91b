#pragma once
#include "base/Dialogs.h"

#include <QList>
#include <QStringList>

// Dialogs for tests: every box and chooser is recorded with its texts and answered at once
// from a script of answers, taken in order. A box with nothing left in the script is
// cancelled (a question answered No). Tell takes no answer.
class Recordingdialogs : public Dialogs {
public:
    enum class Box { Information, Error, Question, Input, Openfile, Savefile, Folder };
    struct Asked {
        Box box;
        QStringList texts; // what the box showed, in the order of its parameters
        int busy;          // the busy pointer's depth while it was shown
    };

    // The next answers: a text (for a question "Ja" or "Nein"), or nothing for a cancel.
    QList<std::optional<QString>> answers;
    QList<Asked> asked;
    int busy = 0;    // the busy pointer's depth now
    int busyset = 0; // how often it was set

    // The messages of the boxes of one kind.
    QStringList Told(Box box) const {
        QStringList messages;
        for (const Asked &one : asked)
            if (one.box == box)
                messages << one.texts.value(0);
        return messages;
    }

    QCoro::Task<> Tell(Kind kind, QString message) override {
        Record(kind == Kind::Error ? Box::Error : Box::Information, {message});
        co_return;
    }
    QCoro::Task<bool> Ask(QString question) override {
        co_return Answer(Box::Question, {question}).value_or(QString()) == QLatin1String("Ja");
    }
    QCoro::Task<std::optional<QString>> Input(QString caption, QString prompt, QString text) override {
        co_return Answer(Box::Input, {caption, prompt, text});
    }
    QCoro::Task<std::optional<QString>> Openfile(Filechoice choice) override {
        co_return Answer(Box::Openfile, Texts(choice));
    }
    QCoro::Task<std::optional<QString>> Savefile(Filechoice choice) override {
        co_return Answer(Box::Savefile, Texts(choice));
    }
    QCoro::Task<std::optional<QString>> Choosefolder(QString title, QString root, QString start) override {
        co_return Answer(Box::Folder, {title, root, start});
    }
    void Beginbusy() override {
        ++busy;
        ++busyset;
    }
    void Endbusy() override { --busy; }

private:
    static QStringList Texts(const Filechoice &choice) {
        return {choice.title, choice.folder, choice.name, choice.filter, choice.extension};
    }
    void Record(Box box, const QStringList &texts) { asked << Asked{box, texts, busy}; }
    std::optional<QString> Answer(Box box, const QStringList &texts) {
        Record(box, texts);
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
};
