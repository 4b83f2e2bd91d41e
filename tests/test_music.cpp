#include <gtest/gtest.h>

#include "audio/music.h"
#include "audio/ogg_pages.h"
#include "audio_test_support.h"
#include "platform/rand.h"
#include "sound/sounds.h"

namespace bw {
namespace {

class MusicRules : public NullAudioTest {
protected:
    void SetUp() override {
        NullAudioTest::SetUp();
        WriteToneFile(Path("Sound/trackmenu.ogg"), 330, 0.5f);
        WriteToneFile(Path("Sound/track01_48kbps.ogg"), 440, 0.5f);
        WriteToneFile(Path("Sound/Crusher_Work.ogg"), 55, 0.5f, 1);
        ASSERT_TRUE(CreateMusic(100));
    }
    const NullAudioBackend::Source& Of(const mrSound& s) const { return *backend_.FindSource(s.source); }
};

TEST_F(MusicRules, TracksAreCreatedStoppedAtTheirGains) {
    EXPECT_FLOAT_EQ(Of(Music().menuTrack).gain, 0.3f);
    EXPECT_FLOAT_EQ(Of(Music().levelTrack).gain, 0.2f);
    EXPECT_FLOAT_EQ(Of(Music().crusherLoop).gain, 0.9f);
    for (const mrSound* s : {&Music().menuTrack, &Music().levelTrack, &Music().crusherLoop}) {
        EXPECT_EQ(Of(*s).state, SourceState::Stopped);
        EXPECT_EQ(Of(*s).queue.size(), 4u);
    }
    SetMusicVolume(50);
    EXPECT_FLOAT_EQ(Of(Music().menuTrack).gain, 0.15f);
    EXPECT_FLOAT_EQ(Of(Music().levelTrack).gain, 0.1f);
}

TEST_F(MusicRules, MissingTracksLeaveTheGameSilentNotBroken) {
    std::filesystem::remove(Path("Sound/trackmenu.ogg"));
    EXPECT_FALSE(CreateMusic(100));
    MusicInputs menu{true, true, 0, 0, 100};
    for (int i = 0; i < 3; ++i) UpdateMusicStreams(menu);
    UpdateMusicStreams(MusicInputs{});
    EXPECT_EQ(Of(Music().levelTrack).state, SourceState::Playing);
}

// The damaged music file that crashed the game at start-up: its last page's lacing values
// promise more body than the file holds, with every checksum that can be made right made right.
TEST_F(MusicRules, ADamagedTrackIsRefusedAndTheOthersPlay) {
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(ReadDataFile(kLevelTrack, bytes), FileResult::Ok);
    bytes.resize(bytes.size() - 100);
    SealOggPages(bytes);
    folder_.Write("Sound/track01_48kbps.ogg", std::string(bytes.begin(), bytes.end()));
    CloseSoundBuffers();  // the first CreateMusic read the good file
    EXPECT_FALSE(CreateMusic(100));
    EXPECT_TRUE(Of(Music().levelTrack).queue.empty());
    EXPECT_EQ(Of(Music().menuTrack).queue.size(), 4u);
    for (int frame = 0; frame < 5; ++frame) {
        UpdateMusicStreams(MusicInputs{});
        UpdateMusicStreams(MusicInputs{true, true, 0, 0, 100});
        backend_.FinishQueue(Music().menuTrack.source);
    }
    EXPECT_EQ(Of(Music().menuTrack).queue.size(), 4u);
    EXPECT_EQ(Sounds().refused.count(kLevelTrack), 1u);
}

TEST_F(MusicRules, SlowBendsThePitchAndStopSilences) {
    struct Case {
        float slow, stop;
        bool window;
        float pitch, gain;
    };
    const Case cases[] = {
        {0, 0, false, 1, 0.2f},        {-3, 0, false, 1, 0.2f},        {2.25f, 0, false, 0.75f, 0.2f},
        {4.4f, 0, false, 1 - 4.4f / 9, 0.2f}, {4.5f, 0, false, 0, 0.2f}, {4.8f, 0, false, 0.3f, 0.2f},
        {5, 0, false, 0.5f, 0.2f},     {0, 3, false, 1, 0},            {0, 0.01f, false, 1, 0.2f},
        {0, 0, true, 1, 0.123f},  // with a window open the gain stays as it was
    };
    for (const Case& c : cases) {
        Music().levelTrack.SetGain(0.123f);
        UpdateLevelMusic({c.window, false, c.slow, c.stop, 100});
        EXPECT_NEAR(Of(Music().levelTrack).pitch, c.pitch, 1e-5) << c.slow;
        EXPECT_NEAR(Of(Music().levelTrack).gain, c.gain, 1e-6) << c.slow << " " << c.stop;
    }
    UpdateLevelMusic({false, false, 0, 0, 40});  // options lowered the volume: heard at once
    EXPECT_FLOAT_EQ(Of(Music().levelTrack).gain, 0.08f);
}

TEST_F(MusicRules, FrontEndWindowsPlayTheMenuTrackAndTheOtherPlaysOut) {
    const MusicInputs menu{true, true, 0, 0, 100}, ingameWindow{true, false, 0, 0, 100}, play{};
    UpdateMusicStreams(menu);
    EXPECT_EQ(Of(Music().menuTrack).state, SourceState::Playing);
    EXPECT_EQ(Of(Music().levelTrack).state, SourceState::Stopped);
    // The menu's processed buffers are refilled while it is the active track.
    backend_.FinishQueue(Music().menuTrack.source);
    UpdateMusicStreams(menu);
    EXPECT_EQ(Of(Music().menuTrack).processed, 0);
    EXPECT_EQ(Of(Music().menuTrack).queue.size(), 4u);

    for (const MusicInputs& in : {play, ingameWindow}) {
        UpdateMusicStreams(in);
        EXPECT_EQ(Of(Music().levelTrack).state, SourceState::Playing);
        EXPECT_EQ(Of(Music().menuTrack).state, SourceState::Playing);  // not stopped: it plays out
    }
    backend_.FinishQueue(Music().menuTrack.source);
    UpdateMusicStreams(play);
    EXPECT_EQ(Of(Music().menuTrack).processed, 4);  // the inactive track is not refilled
}

TEST_F(MusicRules, CrusherMachineFollowsActivity) {
    mrSound& machine = Music().crusherLoop;
    UpdateCrusherMachine(&machine, 0.6f);
    EXPECT_EQ(Of(machine).state, SourceState::Playing);
    EXPECT_FLOAT_EQ(Of(machine).gain, 0.3f);
    backend_.FinishQueue(machine.source);
    UpdateCrusherMachine(&machine, 0.05f);  // playing: refilled, not restarted
    EXPECT_EQ(Of(machine).processed, 0);
    EXPECT_EQ(Of(machine).plays, 1);
    EXPECT_FLOAT_EQ(Of(machine).gain, 0.025f);
    UpdateCrusherMachine(&machine, 0.049f);
    EXPECT_EQ(Of(machine).state, SourceState::Stopped);
    UpdateCrusherMachine(nullptr, 1);  // the second crusher has no machine sound
}

class RecordedMusic : public RecordedAudioTest {
protected:
    void SetUp() override {
        RecordedAudioTest::SetUp();
        WriteToneFile(Path("Sound/trackmenu.ogg"), 330, 0.5f);
        WriteToneFile(Path("Sound/track01_48kbps.ogg"), 440, 0.5f);
        WriteToneFile(Path("Sound/Crusher_Work.ogg"), 55, 0.5f, 1);
    }
    // Plays the level track for a second with these inputs; nullopt without a wave writer.
    std::optional<Recording> Level(const MusicInputs& in) {
        if (!Start()) return std::nullopt;
        CreateMusic(in.musicVol);
        RunFrames(1.0, [&](double) {
            UpdateLevelMusic(in);
            UpdateMusicStreams(in);
        });
        return Stop();
    }
    // Frequency of the recorded tone from its upward zero crossings after the first 0.2 s.
    static double Frequency(const Recording& r) {
        auto [first, last] = r.Span(0.01f);
        if (first < 0) return 0;
        long a = first + r.rate / 5, crossings = 0, firstCross = -1, lastCross = -1;
        for (long i = a + 1; i < last; ++i)
            if (r.left[static_cast<std::size_t>(i - 1)] < 0 && r.left[static_cast<std::size_t>(i)] >= 0) {
                if (firstCross < 0) firstCross = i;
                lastCross = i;
                ++crossings;
            }
        return crossings > 1 ? (crossings - 1) * static_cast<double>(r.rate) / static_cast<double>(lastCross - firstCross) : 0;
    }
};

TEST_F(RecordedMusic, SlowLowersThePitchStopSilencesAndTheVolumeIsHeard) {
    auto normal = Level({false, false, 0, 0, 100});
    if (!normal) GTEST_SKIP() << "no wave writer";
    EXPECT_NEAR(Frequency(*normal), 440, 4);
    double loud = normal->Rms(0.3, 0.9);
    EXPECT_NEAR(loud, 0.2 * 0.5 / std::sqrt(2.0), 0.01);  // gain 0.2 of a 0.5 sine

    auto slow = Level({false, false, 2.25f, 0, 100});
    EXPECT_NEAR(Frequency(*slow), 330, 4);
    auto firstHalfSecond = Level({false, false, 4.8f, 0, 100});
    EXPECT_NEAR(Frequency(*firstHalfSecond), 132, 3);

    auto stopped = Level({false, false, 0, 3, 100});
    EXPECT_LT(stopped->Rms(), loud * 0.001);

    auto half = Level({false, false, 0, 0, 50});
    EXPECT_NEAR(half->Rms(0.3, 0.9) / loud, 0.5, 0.03);
}

TEST_F(RecordedMusic, MenuTrackPlaysInFrontEndWindows) {
    if (!Start()) GTEST_SKIP() << "no wave writer";
    CreateMusic(100);
    const MusicInputs menu{true, true, 0, 0, 100};
    RunFrames(1.0, [&](double) { UpdateMusicStreams(menu); });
    EXPECT_FALSE(Music().levelTrack.IsPlaying());
    Recording r = Stop();
    EXPECT_NEAR(Frequency(r), 330, 4);
    EXPECT_NEAR(r.Rms(0.3, 0.9), 0.3 * 0.5 / std::sqrt(2.0), 0.01);
}

}  // namespace
}  // namespace bw

namespace bw {
namespace {

// Loudness of a recorded minute of the menu and of play with the generated data set. Takes two
// minutes of wall time (the wave writer mixes in real time), so it runs only when asked for:
// brinewick_tests --gtest_also_run_disabled_tests --gtest_filter='*LoudnessOfAMinute*'
TEST_F(RecordedMusic, DISABLED_LoudnessOfAMinute) {
    ASSERT_TRUE(content::WriteSounds(folder_.path()));
    if (!Start()) GTEST_SKIP() << "no wave writer";
    LoadSoundTable();
    CreateMusic(100);
    const MusicInputs menu{true, true, 0, 0, 100};
    RunFrames(60.0, [&](double) {
        UpdateMusicStreams(menu);
        ReleaseFinishedSounds();
    });
    Recording menuMinute = Stop();

    ASSERT_TRUE(Start());
    LoadSoundTable();
    CreateMusic(100);
    RandomGenerator random(3);
    const MusicInputs play{};
    const char* throwsAndHits[] = {"Sound\\Ship_Throw.ogg", "Sound\\Balls_Hit_1.ogg", "Sound\\Balls_Hit_2.ogg",
                                   "Sound\\Balls_Hit_3.ogg", "Sound\\Balls_Hit_4.ogg"};
    int frame = 0;
    RunFrames(60.0, [&](double) {
        UpdateLevelMusic(play);
        UpdateMusicStreams(play);
        UpdateCrusherMachine(&Music().crusherLoop, 0.3f);
        // A steady player: a shot every 1.2 s, its hit 0.4 s later, a burst every third shot,
        // a swap now and then, and the ambient draw every frame.
        if (frame % 120 == 0) PlaySound("Sound\\Ship_Throw.ogg");
        if (frame % 120 == 40) PlaySound(throwsAndHits[1 + random.Next() % 4]);
        if (frame % 360 == 50) PlaySound("Sound\\Balls_Explode_3.ogg");
        if (frame % 500 == 250) PlaySound("Sound\\Ship_Swap.ogg");
        if (frame % 1500 == 700) PlaySound("Sound\\Bonus_Create.ogg");
        PlayAmbientSound(random);
        ReleaseFinishedSounds();
        ++frame;
    });
    Recording playMinute = Stop();
    std::printf("menu minute: RMS %.1f dBFS over %.1f s\n", Recording::Dbfs(menuMinute.Rms()), menuMinute.Seconds());
    std::printf("play minute: RMS %.1f dBFS over %.1f s (loudest 1 s window %.1f dBFS)\n",
                Recording::Dbfs(playMinute.Rms()), playMinute.Seconds(), Recording::Dbfs(playMinute.PeakWindowRms(1.0)));
}

}  // namespace
}  // namespace bw
