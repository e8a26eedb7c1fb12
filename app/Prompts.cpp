/*
 * Answers the main dialog's questions with real modal Qt boxes. Each method builds its dialog on
 * the stack, blocks in exec() and turns the outcome into a plain value, so no dialog outlives its
 * call. The two methods that return an optional use nullopt for a cancel.
 */
#include "Prompts.h"

#include "AboutDialog.h"
#include "PasswordDialog.h"
#include "service/FirmwareUpdate.h"
#include "update/PathText.h"
#include "update/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace zelvano {

QString programName()
{
    // The executable's name without its extension unless main() names the program.
    return QCoreApplication::applicationName();
}

void WidgetPrompts::message(QWidget* parent, const QString& text, const QString& detail)
{
    QMessageBox box(QMessageBox::Warning, programName(), text, QMessageBox::Ok, parent);
    if (!detail.isEmpty()) {
        box.setInformativeText(detail);
    }
    box.exec();
}

bool WidgetPrompts::question(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, programName(), text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    // Escape or closing the window counts as Cancel, so only a click on OK gives true.
    return box.exec() == QMessageBox::Ok;
}

std::optional<QString> WidgetPrompts::firmwareFile(QWidget* parent, const QString& startFolder)
{
    QFileDialog dialog(parent, QString(), startFolder, QStringLiteral("Config Files (*.bin)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QStringLiteral("bin"));
    const std::filesystem::path demo = installedDemoFirmwareFolder(programFolder());
    if (!demo.empty()) {
        // The present sidebar entries are read first and the demo folder appended, because
        // setSidebarUrls() replaces the whole list. With an empty demo path the sidebar stays as
        // it is.
        QList<QUrl> places = dialog.sidebarUrls();
        places.append(QUrl::fromLocalFile(QString::fromStdString(pathText(demo))));
        dialog.setSidebarUrls(places);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QString path = dialog.selectedFiles().constFirst();
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

std::optional<QString> WidgetPrompts::password(QWidget* parent)
{
    PasswordDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // An empty password confirmed with OK comes back as an empty string, which callers can tell
    // from the nullopt of a cancel.
    return dialog.password();
}

void WidgetPrompts::about(QWidget* parent)
{
    AboutDialog dialog(parent);
    dialog.exec();
}

} // namespace zelvano
