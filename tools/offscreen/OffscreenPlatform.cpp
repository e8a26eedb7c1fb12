#include "OffscreenPlatform.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace zelvano {
namespace {

QtMessageHandler standardHandler = nullptr;

// The offscreen platform says this for every window shown; it is about the platform, not about
// the program, so it would only bury the warnings that matter.
void dropSizeHintNotice(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg &&
        message == QLatin1String("This plugin does not support propagateSizeHints()")) {
        return;
    }
    standardHandler(type, context, message);
}

// A program run as root or from a service has no session runtime folder; Qt would warn and fall
// back to a shared one. A private folder of its own keeps the output quiet and the users apart.
void provideRuntimeFolder()
{
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        return;
    }
    const QString folder = QDir::tempPath() + QStringLiteral("/zelvano-runtime-") +
                           qEnvironmentVariable("USER", QStringLiteral("user"));
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

} // namespace

void prepareOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    provideRuntimeFolder();
    standardHandler = qInstallMessageHandler(dropSizeHintNotice);
}

} // namespace zelvano
