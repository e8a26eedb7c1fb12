#pragma once

#include <exception>
#include <functional>
#include <string>

namespace zelvano {

// The exit status of every program after a fault of its own, the window's too.
inline constexpr int kExitInternalFault = 70;

// The program's last word on a fault of its own. An exception that nothing caught, in main or in
// any other thread, ends the program with "PROGRAM: interner Fehler: WHAT" on standard error and
// kExitInternalFault, not with the runtime's abort and its English text.
void installLastHandler(std::string program);

// What the program says for the exception: its what(), or that it carried none.
[[nodiscard]] std::string lastWords(const std::string& program, const std::exception_ptr& fault);

// Runs main's body; an exception out of it ends the run as above, after the output so far is
// written.
[[nodiscard]] int runGuarded(const std::function<int()>& body);

} // namespace zelvano
