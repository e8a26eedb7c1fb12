#include "AboutDialog.h"

#include "Icons.h"
#include "VersionText.h"
#include "resources/Dialog100.h"
#include "resources/qt/DialogBuilder.h"

#include <QLabel>
#include <QPushButton>

namespace zelvano {

using namespace resources::about_dialog;

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(resources::kDialog100.caption));
    const resources::BuiltDialog built = resources::buildDialog(resources::kDialog100, this);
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
