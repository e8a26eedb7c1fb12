#pragma once

#include "service/Outcome.h"

#include <ostream>

namespace zelvano::test {

// How an outcome ended, as a test expects it: its end and, for a failure, its kind.
struct Ended {
    Outcome::End end = Outcome::End::Done;
    FailureKind kind = FailureKind::NotTransferred;

    [[nodiscard]] static Ended done() { return {}; }
    [[nodiscard]] static Ended cancelled() { return {Outcome::End::Cancelled}; }
    [[nodiscard]] static Ended interrupted() { return {Outcome::End::Interrupted}; }
    [[nodiscard]] static Ended failed(FailureKind kind) { return {Outcome::End::Failed, kind}; }

    friend bool operator==(const Ended& a, const Ended& b)
    {
        return a.end == b.end && (a.end != Outcome::End::Failed || a.kind == b.kind);
    }
    friend void PrintTo(const Ended& ended, std::ostream* out)
    {
        constexpr const char* kEnds[] = {"done", "cancelled", "interrupted", "failed: "};
        *out << kEnds[static_cast<int>(ended.end)];
        if (ended.end == Outcome::End::Failed) {
            *out << '"' << failureText(ended.kind) << '"';
        }
    }
};

[[nodiscard]] inline Ended endOf(const Outcome& outcome)
{
    return outcome.failed() ? Ended::failed(outcome.failure().kind) : Ended{outcome.end()};
}

} // namespace zelvano::test
