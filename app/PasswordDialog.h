#pragma once

#include <QDialog>

class QLineEdit;

namespace zelvano {

// "Passwort": asks for the firmware file's password; the typed characters stay hidden.
class PasswordDialog final : public QDialog {
    Q_OBJECT
public:
    explicit PasswordDialog(QWidget* parent = nullptr);
    [[nodiscard]] QString password() const { return m_password; }

    void accept() override;

private:
    QLineEdit* m_edit = nullptr;
    QString m_password;
};

} // namespace zelvano
