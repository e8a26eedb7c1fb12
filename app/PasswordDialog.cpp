/*
 * Asks for a password in a fixed-size modal box whose controls come from a layout table. OK runs
 * accept(), which moves the text into m_password for password() to return; Cancel runs reject(),
 * which leaves m_password as it was, so it is empty in a new dialog.
 */
#include "PasswordDialog.h"

#include "layouts/PasswordDialogLayout.h"
#include "layouts/qt/DialogBuilder.h"

#include <QLineEdit>
#include <QPushButton>

namespace zelvano {

using namespace layouts::password_dialog;

PasswordDialog::PasswordDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(layouts::kPasswordDialogLayout.caption));
    const layouts::BuiltDialog built = layouts::buildDialog(layouts::kPasswordDialogLayout, this);
    setFixedSize(size());
    m_edit = qobject_cast<QLineEdit*>(built.controls.at(kPassword));
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setFocus();
    // accept() is virtual, so this connection reaches the override below and the text is stored
    // before the dialog closes.
    connect(qobject_cast<QPushButton*>(built.controls.at(kOk)), &QPushButton::clicked, this,
            &QDialog::accept);
    connect(qobject_cast<QPushButton*>(built.controls.at(kCancel)), &QPushButton::clicked, this,
            &QDialog::reject);
}

void PasswordDialog::accept()
{
    // Taken only on OK, and the edit is cleared so the text doesn't linger in the widget.
    m_password = m_edit->text();
    m_edit->clear();
    QDialog::accept();
}

} // namespace zelvano
