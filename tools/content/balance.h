// The balance check: every level of a generated data folder, loaded with the game's own code and
// played headless by the automated player with several seeds, so that the difficulty curve can
// be read off as win rates and play times.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace bw::content {

// Who plays: the automated player, which leads its shots perfectly and sees every ball, or the
// human-like one (reaction time, aim error growing with distance, a judged lead, only the balls
// in view).
enum class BalancePlayer { Perfect, Human };

// One headless play of one level.
struct BalancePlay {
    bool won = false;
    bool lost = false;       // a ball reached a crusher; neither: given up at kBalanceMaxSeconds
    float seconds = 0;       // game time until won, lost or given up
    std::int32_t shots = 0;
    float secondsAtQuota = 0;  // of seconds, how long the quota had been met
};

// The longest a level is played before it counts as not won (game seconds).
constexpr float kBalanceMaxSeconds = 900;

// Loads level from the data folder that is set (the level list must be open and a resource
// device installed; BalanceSession does both) into a game of its own and plays it once with the
// game's generator seeded with seed, in frames of 1/60 s. False when the level does not load or
// no session is open. While a session is open, plays may run on several threads at once.
bool PlayBalanceLevel(int level, std::uint32_t seed, BalancePlay& play, BalancePlayer who = BalancePlayer::Perfect);

// For the length of its life: the data folder, a null resource device, a manual clock and the
// level list of folder; afterwards the previous data folder and clock, and no device or list.
// One session at a time, opened and closed while no play runs.
class BalanceSession {
public:
    explicit BalanceSession(const std::filesystem::path& folder);
    ~BalanceSession();
    BalanceSession(const BalanceSession&) = delete;
    BalanceSession& operator=(const BalanceSession&) = delete;
    // False when the folder has no readable level list.
    bool ok() const { return ok_; }

private:
    struct State;
    State* state_;
    bool ok_ = false;
};

// What one level came to over its seeds.
struct BalanceRow {
    int level = 0;
    bool loaded = false;
    int plays = 0, wins = 0, givenUp = 0;  // givenUp: neither won nor lost in time
    float meanSeconds = 0, meanShots = 0;
    float medianSeconds = 0, medianAtQuota = 0;  // play time, and of it the time at 100 %
};

// Plays every level of the world map's waypoint table (or only those of levels, in its order)
// from the generated folder with seeds 1…seeds on up to jobs threads (each play its own game),
// and returns a row per level, the same for any jobs. Empty when the folder has no level list.
std::vector<BalanceRow> RunBalance(const std::filesystem::path& folder, int seeds, int jobs,
                                   BalancePlayer who = BalancePlayer::Perfect, const std::vector<int>& levels = {});

// Prints rows as a table (level, title, win rate, median time and time at 100 %, mean shots,
// plays given up) to out, then the win rate and median time of each chapter,
// and after it how many plays ended, won or lost.
void PrintBalance(const std::vector<BalanceRow>& rows, std::FILE* out);

// Writes one line to out for every level that failed the check: it did not load, or a play of
// it had neither been won nor lost after kBalanceMaxSeconds (a level that cannot end is a
// fault, not a hard level). Returns how many levels failed.
int ReportBalanceFailures(const std::vector<BalanceRow>& rows, std::FILE* out);

}  // namespace bw::content
