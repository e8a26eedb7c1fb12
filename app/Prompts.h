#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace zelvano {

// Every box and dialog the main dialog opens goes through here, so tests answer them without a
// human and can assert their order and texts.
class Prompts {
public:
    virtual ~Prompts() = default;
    // One OK button, the warning icon, the program's name as title; detail, visible at once, under text.
    virtual void message(QWidget* parent, const QString& text, const QString& detail) = 0;
    // OK and Cancel with the warning icon; true for OK.
    virtual bool question(QWidget* parent, const QString& text) = 0;
    // The open-file dialog for "*.bin" files, starting in startFolder.
    virtual std::optional<QString> firmwareFile(QWidget* parent, const QString& startFolder) = 0;
    // The password dialog.
    virtual std::optional<QString> password(QWidget* parent) = 0;
    // The About box.
    virtual void about(QWidget* parent) = 0;
};

// The real dialogs.
class WidgetPrompts final : public Prompts {
public:
    void message(QWidget* parent, const QString& text, const QString& detail) override;
    bool question(QWidget* parent, const QString& text) override;
    std::optional<QString> firmwareFile(QWidget* parent, const QString& startFolder) override;
    std::optional<QString> password(QWidget* parent) override;
    void about(QWidget* parent) override;
};

// The title of every box: the name of the program file without its extension.
[[nodiscard]] QString programName();

} // namespace zelvano
