#pragma once

#include "service/Failure.h"

#include <string>

namespace zelvano {

// The boxes and questions the program puts to the technician. All texts are UTF-8.
class Notices {
public:
    virtual ~Notices() = default;
    // A modal box with one OK button, the warning icon and the program's name as its title, with
    // failureText(failure.kind) and, when not empty, the detail (the reason and what to do) under it.
    virtual void showFailure(const Failure& failure) = 0;
    // The same box for what is no failure (a configuration written, a firmware transferred).
    virtual void showMessage(const std::string& text) = 0;
    // A modal box with OK and Cancel and the warning icon; true for OK.
    virtual bool askOkCancel(const std::string& text) = 0;
};

} // namespace zelvano
