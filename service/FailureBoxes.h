#pragma once

#include "service/Failure.h"

namespace zelvano {

// Where a failure's box goes: the front end's notices, or the connection, which holds the polls
// off while the box is open.
class FailureBoxes {
public:
    virtual ~FailureBoxes() = default;
    // A modal box with one OK button, the warning icon and the program's name as its title, with
    // failureText(failure.kind) and, when not empty, the detail (the reason and what to do) under it.
    virtual void showFailure(const Failure& failure) = 0;
};

} // namespace zelvano
