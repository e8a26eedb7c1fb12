#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zelvano {

// What the toolkit-free core asks of the window that hosts it. The main dialog implements it with
// widgets; tests and the command-line client implement it with scripted answers and a record of
// the calls, so the order of boxes, captions and status texts can be asserted.
// All texts are UTF-8.
class ServiceHost {
public:
    virtual ~ServiceHost() = default;

    // A modal box with one OK button, the warning icon and the program's name as its title.
    // detail, when not empty, is the reason and what to do, shown under the text at once.
    virtual void showMessage(const std::string& text, const std::string& detail = {}) = 0;
    // A modal box with OK and Cancel and the warning icon; true for OK.
    virtual bool askOkCancel(const std::string& text) = 0;

    // Caption and enabled state of the connect button.
    virtual void setConnectCaption(const std::string& caption) = 0;
    virtual void setConnectEnabled(bool on) = 0;
    // Status-bar pane 0.
    virtual void setStatusText(const std::string& text) = 0;
    // The nine drive controls in their order, then the settings page's input controls.
    virtual void enableDriveControls(bool on) = 0;
    // Status-bar pane 2: the ventilation icon and "Lüften", or the idle icon and no text.
    virtual void showVentilation(bool on) = 0;

    // The port list: its entries, the selected index (-1 for none) and whether the
    // list is enabled.
    virtual void setPortList(const std::vector<std::string>& names, int selected, bool enabled) = 0;

    // The progress bar in status-bar pane 1.
    virtual void showProgress(bool visible) = 0;
    virtual void setProgress(int percent) = 0;

    // Redraws the operating-data page at once, if its window exists.
    virtual void repaintOperatingData() = 0;

    // The open-file dialog for firmware files, starting in startFolder; no value on cancel.
    virtual std::optional<std::string> chooseFirmwareFile(const std::string& startFolder) = 0;
    // The password dialog; the typed text as UTF-16 code units, no value on cancel.
    virtual std::optional<std::u16string> askPassword() = 0;
};

} // namespace zelvano
