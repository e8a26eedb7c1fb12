/*
 * Stands in for the user interface by turning each call into a text line in calls and answering
 * questions from scripted queues. The overrides go through record() before they change the kept
 * state, so the probes run while the old state still stands. texts() and progressDuring() read the
 * recorded lines back, which ties them to the exact wording used here.
 */
#include "RecordingHost.h"

namespace zelvano::test {
namespace {

std::string flag(bool on)
{
    return on ? "1" : "0";
}

// Uses up one scripted answer per call; an empty queue yields the fallback and stays usable.
template <class T> T takeNext(std::deque<T>& answers, T fallback)
{
    if (answers.empty()) {
        return fallback;
    }
    // Moved out first, because pop_front() destroys the element.
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

constexpr char kStatusWord[] = "status ";
constexpr char kProgressWord[] = "progress ";

} // namespace

std::vector<std::string> RecordingHost::texts() const
{
    std::vector<std::string> result;
    for (const Call& call : calls) {
        result.push_back(call.text);
    }
    return result;
}

// Replays the calls in order, remembering the last status text, and collects percentages while it
// equals statusText. If that status is shown twice, the values of both periods are joined.
std::vector<int> RecordingHost::progressDuring(const std::string& statusText) const
{
    std::vector<int> percents;
    std::string shown;
    for (const Call& call : calls) {
        const std::string& line = call.text;
        if (line.starts_with(kStatusWord)) {
            // sizeof also counts the terminating null, so 8 - 1 skips the seven characters of
            // "status ".
            shown = line.substr(sizeof kStatusWord - 1);
        } else if (shown == statusText && line.starts_with(kProgressWord) &&
                   !line.starts_with("progress shown")) {
            // Lines from showProgress() share the prefix but are kept out above, as std::stoi
            // would throw on "shown 1".
            percents.push_back(std::stoi(line.substr(sizeof kProgressWord - 1)));
        }
    }
    return percents;
}

// Names A and B with selected 1 and enabled true give "ports A,B selected=1 enabled=1".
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
    // The probes are called here, so each entry holds their answers at the moment of the call.
    calls.push_back({std::move(text), pollProbe(), portOpenProbe()});
}

void RecordingHost::showFailure(const Failure& failure)
{
    const std::string text = failureText(failure);
    // The detail appears only in the recorded line; messages gets the text alone.
    record("message " + text + (failure.detail.empty() ? "" : " / " + failure.detail));
    messages.push_back(text);
    failures.push_back(failure.kind);
}

void RecordingHost::showMessage(const std::string& text)
{
    record("message " + text);
    messages.push_back(text);
}

bool RecordingHost::askOkCancel(const std::string& text)
{
    record("ask " + text);
    return takeNext(okCancelAnswers, true);
}

void RecordingHost::setConnectCaption(const std::string& text)
{
    record("caption " + text);
    caption = text;
}

void RecordingHost::setConnectEnabled(bool on)
{
    record("connect enabled " + flag(on));
    connectEnabled = on;
}

void RecordingHost::setStatusText(const std::string& text)
{
    record(kStatusWord + text);
    statusTexts.push_back(text);
    status = text;
}

void RecordingHost::enableDriveControls(bool on)
{
    record("controls " + flag(on));
    driveControlsEnabled = on;
}

void RecordingHost::showVentilation(bool on)
{
    // Kept only as a line in calls; no field holds the current state.
    record("ventilation " + flag(on));
}

void RecordingHost::setPortList(const std::vector<std::string>& names, int selected, bool enabled)
{
    record(portsLine(names, selected, enabled));
}

void RecordingHost::showProgress(bool visible)
{
    record("progress shown " + flag(visible));
    progressVisible = visible;
}

void RecordingHost::setProgress(int percent)
{
    record(kProgressWord + std::to_string(percent));
}

void RecordingHost::repaintOperatingData()
{
    record("repaint");
}

std::optional<std::string> RecordingHost::chooseFirmwareFile(const std::string& folder)
{
    record("choose file");
    startFolder = folder;
    return takeNext(firmwareFiles, std::optional<std::string>{});
}

std::optional<std::u16string> RecordingHost::askPassword()
{
    record("password");
    return takeNext(passwords, std::optional<std::u16string>{});
}

} // namespace zelvano::test
