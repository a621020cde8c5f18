/*
 * Stands in for the application's message boxes while a test runs: the constructor installs the
 * object through Dialogs::install and the destructor removes it, so it must outlive every call
 * that can show a dialog. Each notice, information, question and error call appends its kind and
 * text to m_shown. Question also pops the next scripted answer from m_answers, which answer fills
 * in order. clear empties the record but keeps the script.
 */
#include "tests/support/dialogs_recorder.h"

#include <gtest/gtest.h>

DialogsRecorder::DialogsRecorder()
{
    Dialogs::install(this);
}

DialogsRecorder::~DialogsRecorder()
{
    Dialogs::install(nullptr);
    // Answers left over mean fewer questions were asked than scripted; answer({true, false})
    // followed by one question reports 1.
    if (!m_answers.empty())
        ADD_FAILURE() << m_answers.size() << " scripted answer(s) never asked for";
}

void DialogsRecorder::answer(std::initializer_list<bool> answers)
{
    m_answers.insert(m_answers.end(), answers);
}

QStringList DialogsRecorder::texts() const
{
    QStringList all;
    for (const Shown &shown : m_shown)
        all << shown.text;
    return all;
}

QStringList DialogsRecorder::texts(Kind kind) const
{
    QStringList ofKind;
    for (const Shown &shown : m_shown)
        if (shown.kind == kind)
            ofKind << shown.text;
    return ofKind;
}

void DialogsRecorder::clear()
{
    m_shown.clear();
}

void DialogsRecorder::notice(const QString &text)
{
    m_shown.append({Kind::Notice, text});
}

void DialogsRecorder::information(const QString &text)
{
    m_shown.append({Kind::Information, text});
}

bool DialogsRecorder::question(const QString &text)
{
    m_shown.append({Kind::Question, text});
    // The question is recorded before the script is checked, so an unscripted one still appears in
    // texts() and is answered No.
    if (m_answers.empty()) {
        ADD_FAILURE() << "unscripted question: " << text.toStdString();
        return false;
    }
    const bool yes = m_answers.front();
    m_answers.pop_front();
    return yes;
}

void DialogsRecorder::error(const QString &text)
{
    m_shown.append({Kind::Error, text});
}

std::ostream &operator<<(std::ostream &out, DialogsRecorder::Kind kind)
{
    switch (kind) {
    case DialogsRecorder::Kind::Notice: return out << "notice";
    case DialogsRecorder::Kind::Information: return out << "information";
    case DialogsRecorder::Kind::Question: return out << "question";
    case DialogsRecorder::Kind::Error: return out << "error";
    }
    // Reached only for a value outside the four enumerators, such as one cast from an integer.
    return out << "?";
}

std::ostream &operator<<(std::ostream &out, const DialogsRecorder::Shown &shown)
{
    return out << shown.kind << " \"" << shown.text.toStdString() << '"';
}
