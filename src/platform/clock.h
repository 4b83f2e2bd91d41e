// Wall time for the game: a millisecond tick counter and sleeping, both through one replaceable
// clock so that tests can run the game on a manual clock.
#pragma once

#include <cstdint>

namespace bw {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; wraps around after about 49.7 days.
    virtual std::uint32_t Ticks() = 0;
    virtual void Sleep(std::uint32_t ms) = 0;
};

// The real clock: a monotonic counter and a real sleep.
class SystemClock final : public Clock {
public:
    std::uint32_t Ticks() override;
    void Sleep(std::uint32_t ms) override;
};

// A clock that moves only when told to; Sleep advances it without waiting.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::uint32_t start = 0) : now_(start) {}
    std::uint32_t Ticks() override { return now_; }
    void Sleep(std::uint32_t ms) override { now_ += ms; }
    void Advance(std::uint32_t ms) { now_ += ms; }
    void Set(std::uint32_t ticks) { now_ = ticks; }

private:
    std::uint32_t now_;
};

// Installs clock as the game's clock (nullptr restores the system clock); returns the previous
// one. The clock must outlive its installation.
Clock* SetClock(Clock* clock);
Clock& CurrentClock();

// The tick counter of the installed clock, in milliseconds.
inline std::uint32_t GetTickCount() { return CurrentClock().Ticks(); }
// Sleeps on the installed clock.
inline void SleepMs(std::uint32_t ms) { CurrentClock().Sleep(ms); }

// Installs a clock for the lifetime of a scope (tests).
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) : previous_(SetClock(&clock)) {}
    ~ScopedClock() { SetClock(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

}  // namespace bw
