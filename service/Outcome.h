#pragma once

#include "service/Failure.h"

#include <cstdint>
#include <utility>

namespace zelvano {

// How a technician's handler or the firmware update ended: done, cancelled by the technician
// (a dialog or a question), interrupted from outside (a stop signal), or failed with its failure.
class Outcome {
public:
    enum class End : std::uint8_t { Done, Cancelled, Interrupted, Failed };

    Outcome() = default;
    // A failure is an outcome of its own, so that a failing step can return it as it is.
    Outcome(Failure failure) : m_end(End::Failed), m_failure(std::move(failure)) {} // NOLINT
    Outcome(FailureKind kind) : Outcome(Failure{kind}) {}                           // NOLINT

    [[nodiscard]] static Outcome cancelled() { return Outcome(End::Cancelled); }
    [[nodiscard]] static Outcome interrupted() { return Outcome(End::Interrupted); }

    [[nodiscard]] End end() const { return m_end; }
    [[nodiscard]] bool done() const { return m_end == End::Done; }
    [[nodiscard]] bool failed() const { return m_end == End::Failed; }
    [[nodiscard]] bool failedWith(FailureKind kind) const { return failed() && m_failure.kind == kind; }
    // Meaningful only when failed().
    [[nodiscard]] const Failure& failure() const { return m_failure; }

private:
    explicit Outcome(End end) : m_end(end) {}

    End m_end = End::Done;
    Failure m_failure;
};

} // namespace zelvano
