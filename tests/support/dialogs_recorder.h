#pragma once
#include "src/core/dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <initializer_list>
#include <ostream>

// Replaces the message boxes for its lifetime: records every text shown
// with its kind and answers questions from a script. A question without a
// scripted answer, and a scripted answer left unused, fail the test.
class DialogsRecorder : public Dialogs {
public:
    enum class Kind { Notice, Information, Question, Error };
    struct Shown {
        Kind kind;
        QString text;
        bool operator==(const Shown &other) const = default;
    };

    DialogsRecorder();
    ~DialogsRecorder() override;
    DialogsRecorder(const DialogsRecorder &) = delete;
    DialogsRecorder &operator=(const DialogsRecorder &) = delete;

    // Answers for the next questions, in order (true for Yes).
    void answer(std::initializer_list<bool> answers);

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;          // every text, in order
    QStringList texts(Kind kind) const; // the texts of one kind, in order
    void clear();                       // forgets what was shown (not the script)

    void notice(const QString &text) override;
    void information(const QString &text) override;
    bool question(const QString &text) override;
    void error(const QString &text) override;

private:
    QList<Shown> m_shown;
    std::deque<bool> m_answers;
};

std::ostream &operator<<(std::ostream &out, DialogsRecorder::Kind kind);
std::ostream &operator<<(std::ostream &out, const DialogsRecorder::Shown &shown);
