#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace bw {

namespace {
// The process has one wall clock, shared by every game it runs; tests install a manual one.
struct Clocks {
    SystemClock system;
    Clock* installed = &system;
};
Clocks& TheClocks() {
    static Clocks clocks;
    return clocks;
}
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
    Clocks& c = TheClocks();
    Clock* previous = c.installed;
    c.installed = clock ? clock : &c.system;
    return previous;
}

Clock& CurrentClock() { return *TheClocks().installed; }

}  // namespace bw
