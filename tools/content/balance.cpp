#include "balance.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "app/game.h"
#include "audio/effects.h"
#include "audio/sound.h"
#include "autoplay/auto_player.h"
#include "autoplay/human_player.h"
#include "game/ball_field.h"
#include "game/level_list.h"
#include "game/level_loading.h"
#include "game/level_scene.h"
#include "levels.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/null_device.h"
#include "render/camera.h"
#include "resources/resource_cache.h"

namespace bw::content {

namespace {

// Set while a session is open: the plays of every thread read it, only sessions write it.
std::atomic<bool> sessionOpen{false};

}  // namespace

// The process services every play shares. The data folder, the level list and the clock are set
// before any play and only read during them (the clock is never advanced); the resource cache,
// which creates every model and texture on the null device here, holds its own lock; the sound
// files are all refused up front, and what the effects player keeps is kept under its lock.
struct BalanceSession::State {
    std::filesystem::path previousFolder;
    NullDevice device;
    ManualClock clock{1000};
    Clock* previousClock = nullptr;
};

BalanceSession::BalanceSession(const std::filesystem::path& folder) : state_(new State) {
    // The plays are silent: the sound files are taken as refused before any is asked for, so
    // that none is read, and none is reported as a file that cannot be played.
    for (std::string_view name : GameSoundNames()) Sounds().refused.emplace(name);
    state_->previousFolder = DataFolder();
    SetDataFolder(folder);
    state_->previousClock = SetClock(&state_->clock);
    SetResourceDevice(&state_->device);
    ok_ = OpenLevelList();
    sessionOpen = true;
}

BalanceSession::~BalanceSession() {
    sessionOpen = false;
    CloseSoundBuffers();
    CloseLevelList();
    ReleaseResources();
    SetResourceDevice(nullptr);
    SetClock(state_->previousClock);
    SetDataFolder(state_->previousFolder);
    delete state_;
}

bool PlayBalanceLevel(int level, std::uint32_t seed, BalancePlay& play, BalancePlayer who) {
    play = {};
    if (!sessionOpen) return false;
    // Each play is a game of its own, as a new player's first try of the level has it (no lives
    // lost, which would slow the trains; rank 0, the weakest bonuses; no score): plays on several
    // threads share nothing of their game. Nothing is drawn, which would change nothing of the
    // play.
    const auto owned = std::make_unique<Game>();
    Game& game = *owned;
    game.camera.homeEye = game.camera.eye = kLevelEye;
    game.camera.homeTarget = game.camera.target = kLevelTarget;
    LevelScene scene;
    InitLevelScene(scene);
    if (!LoadLevelContent(game, game.effects, game.levelLoadingHooks, game.levelLoadingDisplay, scene, level)) return false;
    // Seeded after loading, so that the play depends on the seed alone and not on what the
    // scene drew from the generator.
    game.random.Seed(seed);
    AutoPlayer player;
    HumanPlayer human;
    StartHeadlessLevel(game);
    const AutoPlayResult r =
        who == BalancePlayer::Human
            ? PlayHeadlessLevel(
                  game,
                  [&human](Game& g, float dt) {
                      const std::int32_t before = human.shots;
                      HumanPlayerStep(human, g, dt);
                      return human.shots - before;
                  },
                  nullptr, 1 / 60.0f, kBalanceMaxSeconds)
            : PlayHeadlessLevel(game, player, nullptr, 1 / 60.0f, kBalanceMaxSeconds);
    play.secondsAtQuota = r.secondsAtQuota;
    play.won = r.won;
    play.lost = r.lost;
    play.seconds = r.seconds;
    play.shots = r.shots;
    // What still rides on the balls (tokens, fish in bubbles) leaves with them, before the game goes.
    ClearBallField(game.ballField, game.effects);
    return true;
}

namespace {

float Median(std::vector<float> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A level's row from its plays, seed 1 first; a play that did not load ends the row.
BalanceRow RowOf(int level, const BalancePlay* plays, const bool* loaded, int seeds) {
    BalanceRow row;
    row.level = level;
    row.loaded = true;
    std::vector<float> times, atQuota;
    for (int s = 0; s < seeds; ++s) {
        if (!loaded[s]) {
            row.loaded = false;
            break;
        }
        const BalancePlay& play = plays[s];
        ++row.plays;
        row.wins += play.won ? 1 : 0;
        row.givenUp += play.won || play.lost ? 0 : 1;
        row.meanSeconds += play.seconds;
        row.meanShots += static_cast<float>(play.shots);
        times.push_back(play.seconds);
        atQuota.push_back(play.secondsAtQuota);
    }
    row.medianSeconds = Median(times);
    row.medianAtQuota = Median(atQuota);
    if (row.plays > 0) {
        row.meanSeconds /= static_cast<float>(row.plays);
        row.meanShots /= static_cast<float>(row.plays);
    }
    return row;
}

}  // namespace

std::vector<BalanceRow> RunBalance(const std::filesystem::path& folder, int seeds, int jobs, BalancePlayer who,
                                   const std::vector<int>& levels) {
    BalanceSession session(folder);
    if (!session.ok()) return {};
    std::vector<int> numbers = levels;
    if (numbers.empty())
        for (int level : kWaypointLevels)
            if (level != 0) numbers.push_back(level);
    // Every play is a task of its own, so that the threads stay busy to the end; the later
    // levels play longest and go first. Each play's result has its own slot and the rows are
    // summed up afterwards in seed order, so the table comes out the same whatever the threads
    // and the order they played in.
    const std::size_t perLevel = static_cast<std::size_t>(std::max(seeds, 0));
    const std::size_t count = numbers.size() * perLevel;
    std::vector<BalancePlay> plays(count);
    const auto loaded = std::make_unique<bool[]>(count);
    std::atomic<std::size_t> taken{0};
    const auto work = [&] {
        for (std::size_t t; (t = taken.fetch_add(1)) < count;) {
            const std::size_t i = count - 1 - t;
            loaded[i] = PlayBalanceLevel(numbers[i / perLevel], static_cast<std::uint32_t>(i % perLevel + 1), plays[i], who);
        }
    };
    const std::size_t threads = std::min(static_cast<std::size_t>(std::max(jobs, 1)), std::max<std::size_t>(count, 1));
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers) t.join();
    std::vector<BalanceRow> rows;
    for (std::size_t k = 0; k < numbers.size(); ++k)
        rows.push_back(RowOf(numbers[k], plays.data() + k * perLevel, loaded.get() + k * perLevel, seeds));
    return rows;
}

void PrintBalance(const std::vector<BalanceRow>& rows, std::FILE* out) {
    std::fprintf(out, "%-5s %-20s %6s %8s %8s %7s %8s\n", "level", "title", "won", "median", "at 100%", "shots", "given up");
    int plays = 0, ended = 0;
    struct Chapter { int plays = 0, wins = 0; std::vector<float> medians; };
    Chapter chapters[6];
    for (const BalanceRow& row : rows) {
        plays += row.plays;
        ended += row.plays - row.givenUp;
        std::string title;
        for (const LevelDef& d : Levels())
            if (d.number == row.level) title = d.title;
        if (!row.loaded) {
            std::fprintf(out, "%-5d %-20s %s\n", row.level, title.c_str(), "does not load");
            continue;
        }
        const float rate = row.plays ? 100.0f * static_cast<float>(row.wins) / static_cast<float>(row.plays) : 0;
        std::fprintf(out, "%-5d %-20s %5.0f%% %6.0f s %6.0f s %7.0f %8d\n", row.level, title.c_str(), static_cast<double>(rate),
                     static_cast<double>(row.medianSeconds), static_cast<double>(row.medianAtQuota),
                     static_cast<double>(row.meanShots), row.givenUp);
        Chapter& c = chapters[std::clamp(row.level / 10, 0, 5)];
        c.plays += row.plays;
        c.wins += row.wins;
        c.medians.push_back(row.medianSeconds);
    }
    for (int k = 0; k < 6; ++k)
        if (chapters[k].plays > 0)
            std::fprintf(out, "chapter %d: won %.0f%%, median of the levels' median times %.0f s\n", k + 1,
                         100.0 * chapters[k].wins / chapters[k].plays, static_cast<double>(Median(chapters[k].medians)));
    std::fprintf(out, "%d of %d plays ended (won or lost) within %.0f s\n", ended, plays,
                 static_cast<double>(kBalanceMaxSeconds));
}

// Counts levels, not plays: a level with several plays given up adds 1, and one that did not load
// is reported for that alone.
int ReportBalanceFailures(const std::vector<BalanceRow>& rows, std::FILE* out) {
    int failed = 0;
    for (const BalanceRow& row : rows) {
        if (!row.loaded) {
            std::fprintf(out, "level %d does not load\n", row.level);
            ++failed;
        } else if (row.givenUp > 0) {
            std::fprintf(out, "level %d did not end in %d of %d plays: neither won nor lost after %.0f s\n", row.level,
                         row.givenUp, row.plays, static_cast<double>(kBalanceMaxSeconds));
            ++failed;
        }
    }
    return failed;
}

}  // namespace bw::content
