#include "RecordingHost.h"

namespace zelvano::test {

std::vector<std::string> RecordingHost::texts() const
{
    std::vector<std::string> result;
    for (const Call& call : calls) {
        result.push_back(call.text);
    }
    return result;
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
    return true;
}

void RecordingHost::setConnectCaption(const std::string& caption)
{
    record("caption " + caption);
}

void RecordingHost::setConnectEnabled(bool on)
{
    record(std::string("connect enabled ") + (on ? "1" : "0"));
}

void RecordingHost::setStatusText(const std::string& text)
{
    record("status " + text);
}

void RecordingHost::enableDriveControls(bool on)
{
    record(std::string("controls ") + (on ? "1" : "0"));
}

void RecordingHost::showVentilation(bool on)
{
    record(std::string("ventilation ") + (on ? "1" : "0"));
}

void RecordingHost::setPortList(const std::vector<std::string>& names, int selected, bool enabled)
{
    record("ports " + std::to_string(names.size()) + " " + std::to_string(selected) + " " +
           (enabled ? "1" : "0"));
}

void RecordingHost::showProgress(bool visible)
{
    record(std::string("progress shown ") + (visible ? "1" : "0"));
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
    return std::nullopt;
}

std::optional<std::u16string> RecordingHost::askPassword()
{
    record("password");
    return std::nullopt;
}

} // namespace zelvano::test
