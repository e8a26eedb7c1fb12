#pragma once

#include "Prompts.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace zelvano {

// Prompts answered from a script instead of a human: every box is recorded in the words the tests'
// recording host uses ("message TEXT", "ask TEXT", "choose file", "password", "about"; a message's
// detail goes to details) and answered with the next scripted answer, or with OK / cancel when the
// script has none. Used by tests and by the screenshot renderer.
class ScriptedPrompts final : public Prompts {
public:
    void message(QWidget* parent, const QString& text, const QString& detail) override;
    bool question(QWidget* parent, const QString& text) override;
    std::optional<QString> firmwareFile(QWidget* parent, const QString& startFolder) override;
    std::optional<QString> password(QWidget* parent) override;
    void about(QWidget* parent) override;

    // Every prompt in the order it came.
    QStringList seen;
    // The detail text of each message, in the same order as the messages in seen.
    QStringList details;
    // The folder the last file dialog started in.
    QString lastStartFolder;
    std::deque<bool> questionAnswers;             // default: OK
    std::deque<std::optional<QString>> files;     // default: cancel
    std::deque<std::optional<QString>> passwords; // default: cancel
    // Called while a message box or the About box would be open (its modal loop).
    std::function<void()> whileOpen;
    // Called while a question, the file dialog or the password dialog would be open, with the
    // prompt's line as recorded in seen.
    std::function<void(const QString& prompt)> whileWaiting;

private:
    void wait(const QString& prompt);
};

} // namespace zelvano
