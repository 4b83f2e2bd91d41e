// The game on its core alone: this program links brinewick_core and the automated player and
// nothing else, so no windowing, graphics or audio library can be reached from the rules, the
// GUI, the settings or the application. On the generated data it runs the whole program on the
// null backends (a scripted window with the null device, the null audio backend, the null
// system services) and a manual clock: a returning player's main menu, the map, level 1 played
// by the automated player until it is won, the statistics, the map again and Quit. Exits with 0 when every
// check holds, 1 otherwise, naming each check that failed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/entry.h"
#include "app/game.h"
#include "game/game_flow.h"
#include "audio/null_audio.h"
#include "audio/ogg_pages.h"
#include "autoplay/auto_player.h"
#include "features/world_map.h"
#include "game/ball_field.h"
#include "gui/menu_commands.h"
#include "platform/null_system.h"
#include "settings/settings.h"
#include "game_run.h"

namespace bw {
namespace {

int failures = 0;

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "headless game: FAILED: %s\n", what);
    ++failures;
}

// Silence in place of the Vorbis decoder, which lives with the audio library: every file whose
// Ogg pages are whole opens as a quarter of a second of mono silence, so the sound code runs its
// whole path (buffers, streams, effects) on the null backend.
class SilentDecoder final : public SoundDecoder {
public:
    int Channels() const override { return 1; }
    int Rate() const override { return 22050; }
    std::int64_t TotalFrames() const override { return kFrames; }
    long Read(char* out, int bytes) override {
        const long left = (kFrames - frame_) * 2;
        const long n = bytes < left ? bytes : left;
        if (n <= 0) return 0;
        std::memset(out, 0, static_cast<std::size_t>(n));
        frame_ += n / 2;
        return n;
    }
    bool Rewind() override {
        frame_ = 0;
        return true;
    }

private:
    static constexpr std::int64_t kFrames = 22050 / 4;
    std::int64_t frame_ = 0;
};

std::unique_ptr<SoundDecoder> OpenSilence(SoundFileKind kind, std::vector<std::uint8_t> bytes, std::string* why) {
    if (kind != SoundFileKind::Ogg || !CheckOggPages(bytes.data(), bytes.size(), why)) return nullptr;
    return std::make_unique<SilentDecoder>();
}

// Counts what reached the device, into counters that outlive it: frames presented and indexed draws.
class CountingDevice final : public NullDevice {
public:
    CountingDevice(const PresentParameters& params, int& presents, int& draws)
        : NullDevice(params), presents_(presents), draws_(draws) {}

protected:
    void DoDrawIndexed(PrimitiveType, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override { ++draws_; }
    bool DoPresent() override {
        ++presents_;
        return true;
    }

private:
    int& presents_;
    int& draws_;
};

// A profile at the map's start point, so the run begins on its main menu.
void WritePlayer(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Settings.xml")
        << "<Settings>HEADLESS<Profile>default"
           "<Options Width=\"800\" Height=\"600\" Fullscreen=\"false\" SoundVol=\"100\" MusicVol=\"80\"/>"
           "<GameData Scores=\"0\" Rand=\"0\" Lock=\"0\" Level=\"0\" Difficulty=\"1\" Lifes=\"3\"/></Profile>"
           "<Profile>HEADLESS"
           "<Options Width=\"800\" Height=\"600\" Fullscreen=\"false\" SoundVol=\"100\" MusicVol=\"80\"/>"
           "<GameData Scores=\"0\" Rand=\"0\" Lock=\"0\" Level=\"0\" Difficulty=\"1\" Lifes=\"3\"/></Profile>"
           "</Settings>";
}

struct Run {
    bool started = false, levelClicked = false, played = false, won = false, backOnMap = false;
    int livesLost = 0;
    int playingFrames = 0;
    int sourcesPlayed = 0;  // most live sources that had been played, in a frame of the level
};

int Main() {
    if (!std::filesystem::exists(GeneratedData() / "Data" / "GUI.xml")) {
        std::fprintf(stderr, "headless game: no generated data in %s\n", GeneratedData().c_str());
        return 1;
    }
    const std::filesystem::path user =
        std::filesystem::temp_directory_path() /
        ("brinewick-headless-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::remove_all(user);
    WritePlayer(user);

    NullSystem system;
    SetSystemServices(&system);
    NullAudioBackend audio(OpenSilence, true);
    SetAudioBackend(&audio);

    ManualClock clock{1000};
    ScopedClock scopedClock{clock};
    ScriptedGame game{clock};
    game.statisticsUrl = "https://example.org/brinewick/statistics";
    int presents = 0, draws = 0;
    std::vector<std::shared_ptr<const NullDevice::Life>> deviceLives;
    AutoPlayer player;
    Run r;

    game.script = [&](ScriptedGame& g) {
        ScriptedWindow& w = *g.scripted;
        if (g.frames > 50 * 60 * 10) {  // ten minutes of game time: give up
            w.PostQuit(3);
            return;
        }
        if (!r.started && gameFlow.state == GameState::Window && CurrentFormName() == "MainMenu" && AtRest()) {
            r.started = RunButtonCommand(GuiOf(TransitionalGame()), nullptr, "Start", Mat4::Identity());
            return;
        }
        if (r.started && !r.levelClicked && gameFlow.state == GameState::WorldMap && worldMap.zoom >= 1) {
            r.levelClicked = ClickAt(worldMap.startPlacement);
            return;
        }
        if (r.levelClicked && gameFlow.state == GameState::WorldMap && worldMap.tutorialShown &&
            worldMap.tutorialOffset <= 0 && worldMap.zoomSpeed > 0) {
            ClickAt(TutorialOkPlacement());
            return;
        }
        if (gameFlow.state == GameState::Playing) {
            r.played = true;
            ++r.playingFrames;
            gameFlow.gamePaused = false;  // a click would resume; the automated player aims and fires
            AutoPlayerStep(player, ballField, 0.02f);
            int played = 0;
            for (SourceId id = 1; id < 4096; ++id)
                if (const auto* s = audio.FindSource(id); s && s->plays > 0) ++played;
            r.sourcesPlayed = std::max(r.sourcesPlayed, played);
        }
        if (gameFlow.state == GameState::Window && CurrentFormName() == "LostLife" && AtRest()) {
            ++r.livesLost;
            w.events.push_back({WindowEventType::KeyDown, VirtualKey::Escape, false, 0});
        }
        // The statistics: Escape starts their count-up, as Continue would, and leads back to the map.
        if (!r.won && gameFlow.state == GameState::Window && CurrentFormName() == "Statistics" && AtRest()) {
            r.won = true;
            w.events.push_back({WindowEventType::KeyDown, VirtualKey::Escape, false, 0});
            return;
        }
        if (r.won && !r.backOnMap && gameFlow.state == GameState::WorldMap && worldMap.zoom >= 1) {
            r.backOnMap = true;
            w.PostQuit(0);
        }
    };

    int code = -100;
    {
        GameRunScope scope;
        code = GameMain(game, ScriptedWindows(game, [&](const PresentParameters& params) {
                            auto made = std::make_unique<CountingDevice>(params, presents, draws);
                            deviceLives.push_back(made->life());
                            return std::unique_ptr<NullDevice>(std::move(made));
                        }),
                        {}, GeneratedData(), user);
    }

    Check(code == 0, "the game quits with exit code 0");
    Check(!deviceLives.empty() && presents >= game.frames / 2 && draws > presents, "every frame is drawn on the null device");
    bool released = !deviceLives.empty();
    for (const auto& life : deviceLives) released = released && life->destroyed && life->live == 0;
    Check(released, "every device is destroyed with none of its resources left");
    Check(r.started && r.levelClicked, "the main menu's Start and the map's Start are clicked");
    Check(r.played && r.playingFrames > 50, "level 1 is played");
    Check(r.won, "the automated player wins level 1 and the statistics show");
    Check(r.sourcesPlayed > 1, "sounds play on the null audio backend");
    Check(audio.LiveSources() == 0 && audio.LiveBuffers() == 0, "every sound source and buffer is released");
    Check(system.messages.empty(), "no message box is shown");
    Check(system.openedUrls == std::vector<std::string>{game.statisticsUrl}, "the statistics page is asked for at the end");

    // The player's progress went to the per-user folder through the game's own save.
    ResetSettings();
    SetDataFolder(GeneratedData());
    PlayerRecord saved;
    const bool reread = OpenSettings(user) && FindProfile("HEADLESS");
    Check(reread, "the player's file is read back");
    if (reread) LoadProfile(FindProfile("HEADLESS"), saved);
    Check(saved.level >= 1 && saved.score > 0, "the won level and its points are saved");
    ResetSettings();

    SetAudioBackend(nullptr);
    SetSystemServices(nullptr);
    std::filesystem::remove_all(user);
    std::printf("headless game: %s after %d frames (%d played, %d lives lost)\n", failures ? "FAILED" : "passed",
                game.frames, r.playingFrames, r.livesLost);
    return failures ? 1 : 0;
}

}  // namespace
}  // namespace bw

int main() { return bw::Main(); }
