#pragma once

#include "service/FailureBoxes.h"

#include <string>

namespace zelvano {

// The boxes and questions the program puts to the technician. All texts are UTF-8.
class Notices : public FailureBoxes {
public:
    // The failure box (showFailure) for what is no failure: a configuration written, a firmware
    // transferred.
    virtual void showMessage(const std::string& text) = 0;
    // A modal box with OK and Cancel and the warning icon; true for OK.
    virtual bool askOkCancel(const std::string& text) = 0;
};

} // namespace zelvano
