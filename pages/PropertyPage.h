#pragma once

#include "layouts/DialogTable.h"

class QWidget;

namespace zelvano {

// A page of MainSheet. The sheet creates the page's window when its tab is shown for the first
// time (so a page that is never shown has no window, no timer and sends nothing) and asks the page
// to transfer its members to its controls on every later activation.
class PropertyPage {
public:
    virtual ~PropertyPage() = default;
    // The page's dialog table: its caption names the tab, its size and font give the page's size.
    [[nodiscard]] virtual const layouts::DialogTable& dialogTable() const = 0;
    // Builds the page's window as a child of parent (the sheet places it at 0,0) and returns it.
    virtual QWidget* createWindow(QWidget* parent) = 0;
    [[nodiscard]] virtual bool hasWindow() const = 0;
    virtual void transferToControls() = 0;
};

} // namespace zelvano
