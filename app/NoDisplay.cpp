#include "NoDisplay.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace zelvano {
namespace {

std::string displayAdvice;
QtMessageHandler qtHandler = nullptr;

[[maybe_unused]] bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

std::string howToGetOne(const std::string& program)
{
    return "Start it in a desktop session, or on a machine without one on a virtual display:\n"
           "  xvfb-run -a " +
           program + "\n";
}

// Qt gives up on the window system with a fatal message; everything else goes on as Qt would.
void onStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fputs(displayAdvice.c_str(), stderr);
        std::_Exit(kExitNoDisplay);
    }
    if (qtHandler != nullptr) {
        qtHandler(type, context, message);
    }
}

} // namespace

std::optional<std::string> missingDisplay(const std::string& program)
{
#if defined(_WIN32) || defined(__APPLE__)
    // The window system there is always at hand and named by no variable.
    (void)program;
    return std::nullopt;
#else
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM")) {
        return std::nullopt;
    }
    return program + ": no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n" + howToGetOne(program);
#endif
}

DisplayFailureGuard::DisplayFailureGuard(const std::string& program)
{
    const char* display = std::getenv("DISPLAY");
    displayAdvice = program + ": the display " + (display != nullptr ? std::string(display) : std::string()) +
                    " cannot be opened.\n" + howToGetOne(program);
    m_previous = qInstallMessageHandler(onStartMessage);
    qtHandler = m_previous;
}

DisplayFailureGuard::~DisplayFailureGuard()
{
    started();
}

void DisplayFailureGuard::started()
{
    if (m_installed) {
        qInstallMessageHandler(m_previous);
        m_installed = false;
    }
}

} // namespace zelvano
