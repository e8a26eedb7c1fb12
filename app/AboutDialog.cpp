#include "AboutDialog.h"

#include "Icons.h"
#include "VersionText.h"
#include "layouts/AboutDialogLayout.h"
#include "layouts/qt/DialogBuilder.h"

#include <QLabel>
#include <QPushButton>

namespace zelvano {

using namespace layouts::about_dialog;

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(layouts::kAboutDialogLayout.caption));
    const layouts::BuiltDialog built = layouts::buildDialog(layouts::kAboutDialogLayout, this);
    setFixedSize(size());
    m_versionText = qobject_cast<QLabel*>(built.controls.at(kVersionText));
    m_versionText->setText(versionLine());
    if (auto* icon = qobject_cast<QLabel*>(built.controls.at(kIcon))) {
        icon->setPixmap(mainIcon().pixmap(icon->size()));
    }
    connect(qobject_cast<QPushButton*>(built.controls.at(kOk)), &QPushButton::clicked, this,
            &QDialog::accept);
}

QString AboutDialog::versionLine()
{
    return QStringLiteral("%1  %2 %3")
        .arg(QStringLiteral("Zelvano"), QStringLiteral("Version"), QString::fromStdString(versionText()));
}

QString AboutDialog::shownText() const
{
    return m_versionText->text();
}

} // namespace zelvano
