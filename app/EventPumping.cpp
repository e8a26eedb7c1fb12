#include "EventPumping.h"

#include "link/LongWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace zelvano {
namespace {

// The slice of the long waits: long enough to cost nothing, short enough that painting stays smooth.
constexpr int kSliceMs = static_cast<int>(kLongWaitSlice.count());

void handlePendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

bool PumpingPort::waitForInput(int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        handlePendingEvents();
        const int remaining = timeoutMs - static_cast<int>(elapsed.elapsed());
        const int slice = std::clamp(remaining, 0, kSliceMs);
        const qint64 sliceStart = elapsed.elapsed();
        if (port().waitForInput(slice)) {
            return true;
        }
        if (remaining <= kSliceMs || !port().isOpen()) {
            return false;
        }
        // A port whose device is gone answers at once; don't let that turn into a busy loop.
        const qint64 waited = elapsed.elapsed() - sliceStart;
        if (waited < slice) {
            QThread::msleep(static_cast<unsigned long>(slice - waited));
        }
    }
}

LongWaitPumping::LongWaitPumping()
{
    setLongWaitHook(handlePendingEvents);
}

LongWaitPumping::~LongWaitPumping()
{
    setLongWaitHook({});
}

void PumpingClock::sleepMs(int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    for (int remaining = ms; remaining > 0; remaining = ms - static_cast<int>(elapsed.elapsed())) {
        handlePendingEvents();
        m_clock.sleepMs(std::min(remaining, kSliceMs));
    }
}

} // namespace zelvano
