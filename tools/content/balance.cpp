#include "balance.h"

#include <algorithm>
#include <string>

#include "game/game_flow.h"
#include "audio/effects.h"
#include "audio/sound.h"
#include "features/bonus.h"
#include "features/crusher.h"
#include "features/fish.h"
#include "features/floating_text.h"
#include "features/rank.h"
#include "autoplay/auto_player.h"
#include "autoplay/human_player.h"
#include "game/ball_field.h"
#include "game/level_list.h"
#include "game/level_loading.h"
#include "game/level_params.h"
#include "game/score.h"
#include "game/shooter.h"
#include "levels.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/null_device.h"
#include "platform/rand.h"
#include "render/camera.h"
#include "resources/resource_cache.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/wait.h>
#include <unistd.h>
#define BW_BALANCE_FORK 1
#endif

namespace bw::content {

namespace {

NullDevice* sessionDevice = nullptr;

// Every global the rules read, as a fresh game on its first try of the level has it: no lives
// lost (which would slow the trains), rank 0 (the weakest bonuses), no score.
void ResetPlayState() {
    score = comboCount = skillBonus = 0;
    comboTimer = 0;
    gameFlow.failedAttempts = 0;
    rankIndex = 0;
    levelLost = false;
    gameFlow.gamePaused = false;
    gameFlow.ballBrightnessTarget = 1;
    shooter = Shooter{};
    aimX = aimZ = whirlAimX = whirlAimZ = 0;  // the ship drifts toward the aim until the player first aims
    ballField.trackProgress = {kOffTrackProgress, kOffTrackProgress};
    camera = Camera{};
    camera.homeEye = camera.eye = {0, 282, -520};
    camera.homeTarget = camera.target = {0, 0, 145};
    crusher1 = crusher2 = Crusher{};
    bonusTokens.Clear();
}

}  // namespace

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
    sessionDevice = &state_->device;
    ok_ = OpenLevelList();
}

BalanceSession::~BalanceSession() {
    CloseSoundBuffers();
    ClearBallField(ballField);
    KeepFishForLevel(-1);
    CloseLevelList();
    ReleaseResources();
    SetResourceDevice(nullptr);
    sessionDevice = nullptr;
    SetClock(state_->previousClock);
    SetDataFolder(state_->previousFolder);
    delete state_;
}

bool PlayBalanceLevel(int level, std::uint32_t seed, BalancePlay& play, BalancePlayer who) {
    play = {};
    if (!sessionDevice) return false;
    ResetPlayState();
    LevelScene scene;
    InitLevelScene(scene);
    if (!LoadLevelContent(scene, level)) return false;
    // Seeded after loading, so that the play depends on the seed alone and not on what the
    // scene drew from the generator.
    bw::srand(seed);
    AutoPlayer player;
    HumanPlayer human;
    StartHeadlessLevel(ballField);
    const AutoPlayResult r =
        who == BalancePlayer::Human
            ? PlayHeadlessLevel(
                  [&human](BallField& f, float dt) {
                      const std::int32_t before = human.shots;
                      HumanPlayerStep(human, f, dt);
                      return human.shots - before;
                  },
                  ballField, *sessionDevice, 1 / 60.0f, kBalanceMaxSeconds)
            : PlayHeadlessLevel(player, ballField, *sessionDevice, 1 / 60.0f, kBalanceMaxSeconds);
    play.secondsAtQuota = r.secondsAtQuota;
    play.won = r.won;
    play.lost = r.lost;
    play.seconds = r.seconds;
    play.shots = r.shots;
    ClearBallField(ballField);
    KeepFishForLevel(-1);
    return true;
}

namespace {

float Median(std::vector<float> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

BalanceRow PlayRow(const std::filesystem::path& folder, int level, int seeds, BalancePlayer who) {
    BalanceRow row;
    row.level = level;
    BalanceSession session(folder);
    if (!session.ok()) return row;
    row.loaded = true;
    std::vector<float> times, atQuota;
    for (int s = 1; s <= seeds; ++s) {
        BalancePlay play;
        if (!PlayBalanceLevel(level, static_cast<std::uint32_t>(s), play, who)) {
            row.loaded = false;
            break;
        }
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

#ifdef BW_BALANCE_FORK
struct Child {
    pid_t pid = -1;
    int fd = -1;
    std::size_t index = 0;
};

// Reads the row a child wrote and waits for it; a child that died leaves the row unloaded.
void Collect(const Child& c, std::vector<BalanceRow>& rows) {
    BalanceRow row;
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&row);
    while (got < sizeof row) {
        const ssize_t n = read(c.fd, bytes + got, sizeof row - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(c.fd);
    int status = 0;
    waitpid(c.pid, &status, 0);
    if (got == sizeof row && WIFEXITED(status) && WEXITSTATUS(status) == 0) rows[c.index] = row;
}
#endif

}  // namespace

std::vector<BalanceRow> RunBalance(const std::filesystem::path& folder, int seeds, int jobs, BalancePlayer who) {
    {
        BalanceSession probe(folder);
        if (!probe.ok()) return {};
    }
    std::vector<BalanceRow> rows;
    for (int level : kWaypointLevels)
        if (level != 0) rows.push_back(BalanceRow{level});
#ifdef BW_BALANCE_FORK
    if (jobs > 1) {
        std::vector<Child> running;
        std::fflush(nullptr);  // nothing buffered is written twice by the children
        for (std::size_t i = 0; i <= rows.size(); ++i) {
            while (!running.empty() && (static_cast<int>(running.size()) >= jobs || i == rows.size())) {
                Collect(running.front(), rows);
                running.erase(running.begin());
            }
            if (i == rows.size()) break;
            int fds[2];
            if (pipe(fds) != 0) {
                rows[i] = PlayRow(folder, rows[i].level, seeds, who);
                continue;
            }
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                const BalanceRow row = PlayRow(folder, rows[i].level, seeds, who);
                const bool written = write(fds[1], &row, sizeof row) == static_cast<ssize_t>(sizeof row);
                _exit(written ? 0 : 1);
            }
            close(fds[1]);
            if (pid < 0) {
                close(fds[0]);
                rows[i] = PlayRow(folder, rows[i].level, seeds, who);
                continue;
            }
            running.push_back({pid, fds[0], i});
        }
        return rows;
    }
#else
    (void)jobs;
#endif
    for (BalanceRow& row : rows) row = PlayRow(folder, row.level, seeds, who);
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
