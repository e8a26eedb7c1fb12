#include "frontend/ProgramOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace zelvano {

int printAndEnd(std::string_view program, std::string_view text)
{
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // A full disk shows only when the buffer is handed to the system.
    if (std::fflush(stdout) == 0 && written) {
        return 0;
    }
    const int reason = errno;
    std::fprintf(stderr, "%s: cannot write standard output: %s\n", std::string(program).c_str(),
                 reason != 0 ? std::strerror(reason) : "write failed");
    return kExitOutputLost;
}

} // namespace zelvano
