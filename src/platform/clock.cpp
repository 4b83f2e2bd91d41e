/*
 * Holds the installed clock, which starts as the system clock and is never null, so CurrentClock
 * can dereference it unchecked.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace bw {

namespace {
SystemClock systemClock;
Clock* installed = &systemClock;
}  // namespace

std::uint32_t SystemClock::Ticks() {
    using namespace std::chrono;
    // A steady clock does not jump when the system time is changed.
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<std::uint32_t>(ms);  // wraps like a 32-bit tick counter
}

void SystemClock::Sleep(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

Clock* SetClock(Clock* clock) {
    Clock* previous = installed;
    installed = clock ? clock : &systemClock;
    return previous;
}

Clock& CurrentClock() { return *installed; }

}  // namespace bw
