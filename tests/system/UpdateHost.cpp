#include "UpdateHost.h"

namespace zelvano::test {
namespace {

template <class T> T takeNext(std::deque<T>& answers, T fallback)
{
    if (answers.empty()) {
        return fallback;
    }
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

std::string flag(bool on)
{
    return on ? "1" : "0";
}

} // namespace

std::vector<int> UpdateHost::progressDuring(const std::string& statusText) const
{
    std::vector<int> percents;
    for (const ProgressStep& step : progress) {
        if (step.status == statusText) {
            percents.push_back(step.percent);
        }
    }
    return percents;
}

void UpdateHost::showMessage(const std::string& text, const std::string&)
{
    calls.push_back("message " + text);
    messages.push_back(text);
}

bool UpdateHost::askOkCancel(const std::string& text)
{
    calls.push_back("question " + text);
    return takeNext(questionAnswers, true);
}

void UpdateHost::setConnectCaption(const std::string& text)
{
    calls.push_back("caption " + text);
    caption = text;
}

void UpdateHost::setConnectEnabled(bool on)
{
    calls.push_back("connect enabled " + flag(on));
    connectEnabled = on;
}

void UpdateHost::setStatusText(const std::string& text)
{
    calls.push_back("status " + text);
    statusTexts.push_back(text);
    status = text;
}

void UpdateHost::enableDriveControls(bool on)
{
    calls.push_back("controls " + flag(on));
    driveControlsEnabled = on;
}

void UpdateHost::showVentilation(bool on)
{
    calls.push_back("ventilation " + flag(on));
}

void UpdateHost::setPortList(const std::vector<std::string>&, int, bool)
{
    // The port list is filled by discovery; the update's outcome does not show in it.
}

void UpdateHost::showProgress(bool visible)
{
    calls.push_back("progress shown " + flag(visible));
    progressVisible = visible;
}

void UpdateHost::setProgress(int percent)
{
    progress.push_back({status, percent});
}

void UpdateHost::repaintOperatingData()
{
    calls.push_back("repaint");
}

std::optional<std::string> UpdateHost::chooseFirmwareFile(const std::string& folder)
{
    calls.push_back("file");
    startFolder = folder;
    return takeNext(files, std::optional<std::string>{});
}

std::optional<std::u16string> UpdateHost::askPassword()
{
    calls.push_back("password");
    return takeNext(passwords, std::optional<std::u16string>{});
}

} // namespace zelvano::test
