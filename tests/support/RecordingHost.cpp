#include "RecordingHost.h"

namespace zelvano::test {
namespace {

std::string flag(bool on)
{
    return on ? "1" : "0";
}

} // namespace

std::vector<std::string> RecordingHost::texts() const
{
    std::vector<std::string> result;
    for (const Call& call : calls) {
        result.push_back(call.text);
    }
    return result;
}

std::string RecordingHost::portsLine(const std::vector<std::string>& names, int selected, bool enabled)
{
    std::string line = "ports ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        line += (i == 0 ? "" : ",") + names[i];
    }
    return line + " selected=" + std::to_string(selected) + " enabled=" + flag(enabled);
}

void RecordingHost::record(std::string text)
{
    calls.push_back({std::move(text), connectedProbe(), portOpenProbe()});
}

void RecordingHost::showMessage(const std::string& text, const std::string& detail)
{
    record("message " + text + (detail.empty() ? "" : " / " + detail));
}

bool RecordingHost::askOkCancel(const std::string& text)
{
    record("ask " + text);
    return okCancelAnswer;
}

void RecordingHost::setConnectCaption(const std::string& caption)
{
    record("caption " + caption);
}

void RecordingHost::setConnectEnabled(bool on)
{
    record("connect enabled " + flag(on));
}

void RecordingHost::setStatusText(const std::string& text)
{
    record("status " + text);
}

void RecordingHost::enableDriveControls(bool on)
{
    record("controls " + flag(on));
}

void RecordingHost::showVentilation(bool on)
{
    record("ventilation " + flag(on));
}

void RecordingHost::setPortList(const std::vector<std::string>& names, int selected, bool enabled)
{
    record(portsLine(names, selected, enabled));
}

void RecordingHost::showProgress(bool visible)
{
    record("progress shown " + flag(visible));
}

void RecordingHost::setProgress(int percent)
{
    record("progress " + std::to_string(percent));
}

void RecordingHost::repaintOperatingData()
{
    record("repaint");
}

std::optional<std::string> RecordingHost::chooseFirmwareFile(const std::string& startFolder)
{
    record("choose file " + startFolder);
    return firmwareFileAnswer;
}

std::optional<std::u16string> RecordingHost::askPassword()
{
    record("password");
    return passwordAnswer;
}

} // namespace zelvano::test
