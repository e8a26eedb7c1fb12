/*
 * Stands in for the real dialogs: each prompt is recorded in seen, then a callback runs in place
 * of the modal loop, then the next scripted answer is returned.
 */
#include "ScriptedPrompts.h"

namespace zelvano {
namespace {

// Takes answers from the front, in the order they were queued; an empty queue gives the fallback
// and stays usable.
template <class T> T takeNext(std::deque<T>& answers, T fallback)
{
    if (answers.empty()) {
        return fallback;
    }
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

} // namespace

void ScriptedPrompts::message(QWidget*, const QString& text, const QString& detail)
{
    seen << QStringLiteral("message ") + text;
    details << detail;
    if (whileOpen) {
        whileOpen();
    }
}

bool ScriptedPrompts::question(QWidget*, const QString& text)
{
    // The callback runs before the answer is taken, so whileWaiting can still queue the answer to
    // this very prompt.
    wait(QStringLiteral("ask ") + text);
    return takeNext(questionAnswers, true);
}

std::optional<QString> ScriptedPrompts::firmwareFile(QWidget*, const QString& startFolder)
{
    lastStartFolder = startFolder;
    wait(QStringLiteral("choose file"));
    return takeNext(files, std::optional<QString>{});
}

std::optional<QString> ScriptedPrompts::password(QWidget*)
{
    wait(QStringLiteral("password"));
    return takeNext(passwords, std::optional<QString>{});
}

void ScriptedPrompts::wait(const QString& prompt)
{
    seen << prompt;
    if (whileWaiting) {
        whileWaiting(prompt);
    }
}

void ScriptedPrompts::about(QWidget*)
{
    seen << QStringLiteral("about");
    if (whileOpen) {
        whileOpen();
    }
}

} // namespace zelvano
