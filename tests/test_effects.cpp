/*
 * Checks one-shot sound effects and the ambient sound draw, first against a null audio backend and
 * then against a recorded mix. The one-shot tests play files through PlaySound and read the
 * outcome back from the backend's sources, the shared Effects() list and the Sounds() cache. The
 * ambient tests map random draws to file names and compare two generators that start from the same
 * seed. The recorded tests judge loudness from the captured signal rather than from gain fields.
 */
#include <gtest/gtest.h>

#include "audio/sound.h"
#include "audio_test_support.h"
#include "platform/rand.h"

namespace bw {
namespace {

class OneShots : public NullAudioTest {
protected:
    // The table names tone.ogg alone, in upper case and with a CRLF line end, so lookups must
    // ignore case. other.ogg has no entry and therefore plays at its full volume.
    void SetUp() override {
        NullAudioTest::SetUp();
        WriteToneFile(Path("Sound/tone.ogg"), 440, 0.2f, 1);
        WriteToneFile(Path("Sound/other.ogg"), 660, 0.2f, 1);
        folder_.Write("sounds.ini", "TONE.OGG 50\r\n");
        ASSERT_TRUE(LoadSoundTable());
    }
    // Reads the tail of the list, where the newest sound sits, and checks neither pointer. Call it
    // right after a PlaySound that succeeded.
    float LastGain() const { return backend_.FindSource(Effects().sounds.Last()->source)->gain; }
};

TEST_F(OneShots, GainIsTablePercentTimesVolume) {
    struct Case {
        const char* file;
        float volume;
        float gain;
    };
    // The gain is percent / 100 × volume, so tone at 0.5 gives 0.5 × 0.5 = 0.25. A volume of −1
    // ends at 0, not −0.5, and a silent sound still holds a playing source.
    const Case cases[] = {
        {"Sound\\tone.ogg", 1, 0.5f},  {"Sound\\Tone.OGG", 0.5f, 0.25f}, {"Sound\\other.ogg", 1, 1},
        {"Sound\\tone.ogg", -1, 0},    {"Sound\\other.ogg", 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PlaySound(c.file, c.volume)) << c.file;
        EXPECT_FLOAT_EQ(LastGain(), c.gain) << c.file << " at " << c.volume;
        EXPECT_EQ(backend_.FindSource(Effects().sounds.Last()->source)->state, SourceState::Playing);
    }
}

TEST_F(OneShots, MissingTableMeansFullVolume) {
    // SetUp has already loaded 50 percent for this file. The failed reload has to drop that entry,
    // or the gain below would be 0.5.
    std::filesystem::remove(Path("sounds.ini"));
    EXPECT_FALSE(LoadSoundTable());
    ASSERT_TRUE(PlaySound("Sound\\tone.ogg", 1));
    EXPECT_FLOAT_EQ(LastGain(), 1);
}

TEST_F(OneShots, FailedPlayLeavesNothingBehindButIsLogged) {
    SoundLog log;
    SetSoundLog(&log);
    // Starts with the four bytes of an Ogg page, so a check of the signature alone would not
    // reject it.
    folder_.Write("Sound/broken.ogg", "OggS but not really");
    EXPECT_FALSE(PlaySound("Sound\\missing.ogg", 1));
    EXPECT_FALSE(PlaySound("Sound\\broken.ogg", 1));
    EXPECT_FALSE(PlaySound("Sound\\tone.mp3", 1));
    // The log is a local variable, so the pointer to it is withdrawn before it goes out of scope.
    SetSoundLog(nullptr);
    EXPECT_EQ(PlayingSoundCount(), 0);
    EXPECT_EQ(backend_.LiveSources(), 0);
    EXPECT_TRUE(Sounds().cache.empty());
    EXPECT_EQ(log.entries.size(), 3u);
    // The entry was written as Sound\missing.ogg; the count finds it under different case.
    EXPECT_EQ(log.Count("sound\\MISSING.ogg"), 1);
}

TEST_F(OneShots, FinishedSoundsAreReleasedAndTheRestKeepPlaying) {
    // Plays other, tone, other, tone. Finishing 0, 2 and 3 then removes the head, a middle entry
    // and the tail in one release, which leaves source 1 as both first and last.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(PlaySound(i % 2 ? "Sound\\tone.ogg" : "Sound\\other.ogg", 1));
    std::vector<SourceId> sources;
    for (mrSound* s : Effects().sounds) sources.push_back(s->source);
    backend_.FinishSource(sources[0]);
    backend_.FinishSource(sources[2]);
    backend_.FinishSource(sources[3]);
    ReleaseFinishedSounds();
    ASSERT_EQ(PlayingSoundCount(), 1);
    EXPECT_EQ(Effects().sounds.First()->source, sources[1]);
    EXPECT_EQ(Effects().sounds.Last(), Effects().sounds.First());
    EXPECT_EQ(backend_.LiveSources(), 1);
    // Appending after releasing the tail still links correctly.
    ASSERT_TRUE(PlaySound("Sound\\tone.ogg", 1));
    EXPECT_EQ(PlayingSoundCount(), 2);
    // Two files, each decoded once however often it played.
    EXPECT_EQ(Sounds().cache.size(), 2u);
}

TEST_F(OneShots, SoundVolumeSetsTheListenerGain) {
    SetSoundVolume(40);
    EXPECT_FLOAT_EQ(backend_.ListenerGain(), 0.4f);
}

TEST(Ambient, SixDrawsOutOf32768StartASound) {
    struct Hit {
        int r;
        const char* name;
    };
    const Hit expected[] = {{1216, "Sound\\amb_bubble.ogg"}, {1218, "Sound\\amb_three.ogg"},
                            {1221, "Sound\\amb_one.ogg"},    {1223, "Sound\\amb_vspl.ogg"},
                            {1236, "Sound\\amb_bubble.ogg"}, {1260, "Sound\\amb_vspl.ogg"}};
    std::vector<Hit> hits;
    // The bound is inclusive. The hits keep just the data pointer, so the names must be
    // null-terminated and outlive the call.
    for (int r = 0; r <= kRandMax; ++r)
        if (!AmbientSoundFor(r).empty()) hits.push_back({r, AmbientSoundFor(r).data()});
    ASSERT_EQ(hits.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(hits[i].r, expected[i].r);
        EXPECT_STREQ(hits[i].name, expected[i].name);
    }
}

TEST(Ambient, PlaysThroughPlaySoundWithOneDrawPerFrame) {
    SoundLog log;
    SetSoundLog(&log);
    RandomGenerator random(7);
    int played = 0;
    for (int frame = 0; frame < 200000; ++frame) played += PlayAmbientSound(random).empty() ? 0 : 1;
    SetSoundLog(nullptr);
    ResetEffects();
    // The same seed repeats the same draws. If PlayAmbientSound took more or fewer than one per
    // frame, the two sequences would drift apart and the counts would differ.
    RandomGenerator check(7);
    int expected = 0;
    for (int frame = 0; frame < 200000; ++frame) expected += AmbientSoundFor(check.Next()).empty() ? 0 : 1;
    EXPECT_EQ(played, expected);
    EXPECT_EQ(static_cast<int>(log.entries.size()), played);
    EXPECT_GT(played, 10);  // about 6 / 32768 of the frames
    for (const auto& e : log.entries) EXPECT_EQ(e.volume, 1.0f);
}

class RecordedEffects : public RecordedAudioTest {
protected:
    // RMS of the loudest half second while file plays once.
    double Heard(const char* file, int soundVol) {
        // A negative result means that recording could not start. Callers test for it before they
        // divide by the level.
        if (!Start()) return -1;
        LoadSoundTable();
        SetSoundVolume(soundVol);
        PlaySound(file, 1);
        RunFrames(1.0, [](double) { ReleaseFinishedSounds(); });
        return Stop().PeakWindowRms(0.5);
    }
};

TEST_F(RecordedEffects, TablePercentAndSoundVolumeAreHeard) {
    // Both files hold the same tone at the same amplitude, so the ratio of two recordings shows
    // the percentage or the volume alone.
    WriteToneFile(Path("Sound/tone.ogg"), 440, 0.8f, 1);
    WriteToneFile(Path("Sound/half.ogg"), 440, 0.8f, 1);
    folder_.Write("sounds.ini", "HALF.ogg 50\n");
    double full = Heard("Sound\\tone.ogg", 100);
    if (full < 0) GTEST_SKIP() << "no wave writer";
    EXPECT_GT(Recording::Dbfs(full), -20);
    EXPECT_NEAR(Heard("Sound\\half.ogg", 100) / full, 0.5, 0.05);
    EXPECT_NEAR(Heard("Sound\\tone.ogg", 50) / full, 0.5, 0.05);
    EXPECT_LT(Heard("Sound\\tone.ogg", 0), full * 0.001);
}

}  // namespace
}  // namespace bw
