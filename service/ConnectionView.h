#pragma once

#include <string>
#include <vector>

namespace zelvano {

// How the window shows the connection: the connect button, the drive controls, the status bar's
// panes 0 and 2 and the port list. Only DriveConnection changes the connection's part of it, through
// its named transitions. All texts are UTF-8.
class ConnectionView {
public:
    virtual ~ConnectionView() = default;
    // Caption and enabled state of the connect button.
    virtual void setConnectCaption(const std::string& caption) = 0;
    virtual void setConnectEnabled(bool on) = 0;
    // Status-bar pane 0.
    virtual void setStatusText(const std::string& text) = 0;
    // The nine drive controls in their order, then the settings page's input controls.
    virtual void enableDriveControls(bool on) = 0;
    // Status-bar pane 2: the ventilation icon and "Lüften", or the idle icon and no text.
    virtual void showVentilation(bool on) = 0;
    // The port list: its entries, the selected index (-1 for none) and whether it is enabled.
    virtual void setPortList(const std::vector<std::string>& names, int selected, bool enabled) = 0;
};

} // namespace zelvano
