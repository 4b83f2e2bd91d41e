#include <gtest/gtest.h>

#include <cstdlib>

#include "audio/sound.h"
#include "audio_test_support.h"

namespace bw {
namespace {

class SoundObjects : public NullAudioTest {};

TEST_F(SoundObjects, WholeFilesAreDecodedOncePerExactName) {
    WriteToneFile(Path("Sound/tone.ogg"), 440, 0.3f, 1);
    mrSound a, b, c;
    ASSERT_TRUE(a.Create("Sound\\tone.ogg", false, false));
    std::filesystem::remove(Path("Sound/tone.ogg"));  // a cached sound never reopens its file
    ASSERT_TRUE(b.Create("Sound\\tone.ogg", false, false));
    EXPECT_EQ(CachedBufferCount("Sound\\tone.ogg"), 1);
    EXPECT_EQ(backend_.FindSource(a.source)->attached, backend_.FindSource(b.source)->attached);
    const auto* buffer = backend_.FindBuffer(backend_.FindSource(a.source)->attached);
    EXPECT_EQ(buffer->bytes, static_cast<std::size_t>(0.3 * 44100) * 2);  // mono 16-bit, all of it
    EXPECT_EQ(buffer->format, SampleFormat::Mono16);
    // The cache compares exactly, so another spelling of the same file is decoded again.
    WriteToneFile(Path("Sound/tone.ogg"), 440, 0.3f, 1);
    ASSERT_TRUE(c.Create("Sound\\TONE.ogg", false, false));
    EXPECT_EQ(CachedBufferCount("Sound\\TONE.ogg"), 1);
    EXPECT_EQ(Sounds().cache.size(), 2u);
}

TEST_F(SoundObjects, UnusableFilesAreRefusedAndCacheNothing) {
    folder_.Write("Sound/empty.ogg", "");
    folder_.Write("Sound/noise.ogg", std::string(5000, 'x'));
    folder_.Write("Sound/noise.wav", std::string(5000, 'x'));
    WriteToneFile(Path("Sound/tone.ogg"), 440, 0.1f, 1);
    std::string truncated;
    {
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(ReadDataFile("Sound\\tone.ogg", bytes), FileResult::Ok);
        truncated.assign(bytes.begin(), bytes.begin() + 200);  // the headers only
    }
    folder_.Write("Sound/cut.ogg", truncated);
    for (const char* file : {"Sound\\missing.ogg", "Sound\\empty.ogg", "Sound\\noise.ogg", "Sound\\noise.wav",
                             "Sound\\cut.ogg", "Sound\\tone.mp3", "Sound\\tone"}) {
        mrSound s;
        EXPECT_FALSE(s.Create(file, false, false)) << file;
        mrSound streamed;
        EXPECT_FALSE(streamed.Create(file, true, true)) << file;
    }
    EXPECT_TRUE(Sounds().cache.empty());
}

TEST_F(SoundObjects, StreamsRotateFourBuffersAndWrapWhenLooping) {
    WriteToneFile(Path("Sound/long.ogg"), 440, 2.0f, 2);  // 352800 bytes: under three buffers
    mrSound looping, once;
    ASSERT_TRUE(looping.Create("Sound\\long.ogg", true, true));
    ASSERT_TRUE(once.Create("Sound\\long.ogg", false, true));
    const auto* ls = backend_.FindSource(looping.source);
    const auto* os = backend_.FindSource(once.source);
    EXPECT_FALSE(ls->looping);  // the stream loops by itself
    EXPECT_EQ(ls->queue.size(), 4u);  // the third buffer held the tail, the fourth the start again
    EXPECT_EQ(os->queue.size(), 3u);
    std::size_t queuedBytes = 0;
    for (BufferId b : os->queue) queuedBytes += backend_.FindBuffer(b)->bytes;
    EXPECT_EQ(queuedBytes, 2u * 44100 * 4);
    for (int round = 0; round < 5; ++round) {
        backend_.FinishQueue(looping.source);
        backend_.FinishQueue(once.source);
        looping.UpdateStream();
        once.UpdateStream();
        EXPECT_EQ(ls->queue.size(), 4u) << round;  // a looping stream never runs dry
        EXPECT_EQ(os->queue.size(), 0u) << round;  // the other plays out and is not refilled
        for (BufferId b : ls->queue) EXPECT_GT(backend_.FindBuffer(b)->bytes, 0u);
    }
    EXPECT_EQ(CachedBufferCount("Sound\\long.ogg"), 4 + 3);
}

TEST_F(SoundObjects, WavFilesAreDecodedWithoutTheDevice) {
    ASSERT_EQ(std::system("command -v sox >/dev/null 2>&1"), 0);
    std::filesystem::create_directories(Path("Sound"));
    for (const char* args : {"-r 22050 -c 1 -b 16 Sound/beep.wav", "-r 11025 -c 2 -b 8 -e unsigned Sound/beep8.wav"}) {
        std::string cmd = "cd '" + folder_.path().string() + "' && sox -n " + args + " synth 0.2 sine 500";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << args;
    }
    mrSound mono, stereo;
    ASSERT_TRUE(mono.Create("Sound\\beep.wav", false, false));
    ASSERT_TRUE(stereo.Create("Sound\\beep8.wav", false, false));
    const auto* m = backend_.FindBuffer(backend_.FindSource(mono.source)->attached);
    const auto* s = backend_.FindBuffer(backend_.FindSource(stereo.source)->attached);
    EXPECT_EQ(m->format, SampleFormat::Mono16);
    EXPECT_EQ(m->rate, 22050);
    EXPECT_EQ(m->bytes, static_cast<std::size_t>(0.2 * 22050) * 2);
    EXPECT_EQ(s->format, SampleFormat::Stereo16);
    EXPECT_EQ(s->bytes, static_cast<std::size_t>(0.2 * 11025) * 4);  // widened to 16 bits
}

// The bytes of a tone file with one byte changed in its second page, the checksum left alone.
std::string DamagedTone(const std::filesystem::path& scratch) {
    WriteToneFile(scratch, 440, 0.3f, 1);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(ReadWholeFile(scratch, bytes), FileResult::Ok);
    bytes[bytes.size() / 2] ^= 0x40;
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(SoundObjects, ARefusedFileIsReportedOnceAndNotReadAgainUntilTheSoundSystemCloses) {
    folder_.Write("Sound/damaged.ogg", DamagedTone(Path("scratch.ogg")));
    folder_.Write("Sound/short.wav", "RIFF");
    testing::internal::CaptureStderr();
    for (int play = 0; play < 3; ++play) {
        EXPECT_FALSE(PlaySound("Sound\\damaged.ogg", 1));
        EXPECT_FALSE(PlaySound("Sound\\short.wav", 1));
        EXPECT_FALSE(PlaySound("Sound\\missing.ogg", 1));
    }
    mrSound music;
    EXPECT_FALSE(music.Create("Sound\\damaged.ogg", true, true));
    std::string report = testing::internal::GetCapturedStderr();
    auto count = [&](const std::string& text) {
        int n = 0;
        for (std::size_t at = report.find(text); at != std::string::npos; at = report.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("sound file Sound\\damaged.ogg refused: Ogg page "), 1) << report;
    EXPECT_EQ(count("checksum does not match"), 1) << report;
    EXPECT_EQ(count("sound file Sound\\short.wav refused: not a RIFF/WAVE file"), 1) << report;
    EXPECT_EQ(count("sound file Sound\\missing.ogg refused: the file is missing"), 1) << report;
    EXPECT_EQ(Sounds().refused.size(), 3u);
    EXPECT_TRUE(Sounds().cache.empty());
    EXPECT_EQ(backend_.LiveSources(), 1);  // the music object's own source; no effect is left behind

    // Mended files stay silent for the rest of this run of the sound system (they are not read
    // again), and play once it has been closed and opened again.
    WriteToneFile(Path("Sound/damaged.ogg"), 440, 0.3f, 1);
    WriteToneFile(Path("Sound/missing.ogg"), 440, 0.3f, 1);
    EXPECT_FALSE(PlaySound("Sound\\damaged.ogg", 1));
    EXPECT_FALSE(PlaySound("Sound\\missing.ogg", 1));
    ResetEffects();
    CloseSoundBuffers();
    EXPECT_TRUE(Sounds().refused.empty());
    EXPECT_TRUE(PlaySound("Sound\\damaged.ogg", 1));
    EXPECT_TRUE(PlaySound("Sound\\missing.ogg", 1));
}

class RecordedSounds : public RecordedAudioTest {};

TEST_F(RecordedSounds, ManyPlaysShareOneBufferAndAllSound) {
    WriteToneFile(Path("Sound/hit.ogg"), 440, 0.5f, 1, 0.05f);
    if (!Start()) GTEST_SKIP() << "no wave writer";
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(PlaySound("Sound\\hit.ogg", 1));
    EXPECT_EQ(CachedBufferCount("Sound\\hit.ogg"), 1);
    EXPECT_EQ(PlayingSoundCount(), 8);
    int playing = 0;
    for (mrSound* s : Effects().sounds) playing += s->IsPlaying() ? 1 : 0;
    EXPECT_EQ(playing, 8);
    RunFrames(0.8, [](double) { ReleaseFinishedSounds(); });
    EXPECT_EQ(PlayingSoundCount(), 0);
    Recording r = Stop();
    // Eight in-phase plays of one buffer are eight times as loud as one (the mono source is panned
    // to both speakers at about 0.7).
    double rms = r.PeakWindowRms(0.2);
    EXPECT_NEAR(rms, 8 * 0.05 / std::sqrt(2.0) * 0.707, 0.06);
}

// Largest step between neighbouring samples of the signal part of the recording.
float MaxStep(const Recording& r, long from, long to) {
    float step = 0;
    for (long i = from + 1; i <= to; ++i) step = std::max(step, std::fabs(r.left[static_cast<std::size_t>(i)] - r.left[static_cast<std::size_t>(i - 1)]));
    return step;
}

TEST_F(RecordedSounds, LoopingStreamWrapsWithoutAGap) {
    // 0.5 s holds exactly 220 periods of 440 Hz, so the file's end runs on into its start.
    WriteToneFile(Path("Sound/loop.ogg"), 440, 0.5f, 2, 0.5f);
    if (!Start()) GTEST_SKIP() << "no wave writer";
    mrSound loop;
    ASSERT_TRUE(loop.Create("Sound\\loop.ogg", true, true));
    loop.Play();
    bool stayedPlaying = true;
    RunFrames(3.0, [&](double) {
        loop.UpdateStream();
        stayedPlaying = stayedPlaying && loop.IsPlaying();
    });
    loop.Stop();
    Recording r = Stop();
    EXPECT_TRUE(stayedPlaying);
    auto [first, last] = r.Span(0.02f);
    ASSERT_GE(first, 0);
    EXPECT_GT(last - first, static_cast<long>(2.8 * r.rate));  // six wraps and more
    // No silent stretch anywhere: every 5 ms window keeps the tone's level.
    const long window = r.rate / 200;
    double quietest = 1;
    for (long i = first; i + window < last; i += window)
        quietest = std::min(quietest, r.Rms(static_cast<double>(i) / r.rate, static_cast<double>(i + window) / r.rate));
    EXPECT_GT(quietest, 0.3);
    // No click: a 440 Hz sine of amplitude 0.5 moves at most 0.031 per sample.
    EXPECT_LT(MaxStep(r, first + 100, last - 100), 0.06f);
}

TEST_F(RecordedSounds, StreamThatDoesNotLoopPlaysToItsEndAndStops) {
    WriteToneFile(Path("Sound/once.ogg"), 440, 1.6f, 2, 0.5f);  // ends inside the third buffer
    if (!Start()) GTEST_SKIP() << "no wave writer";
    mrSound once;
    ASSERT_TRUE(once.Create("Sound\\once.ogg", false, true));
    once.Play();
    double stoppedAt = -1;
    RunFrames(2.6, [&](double t) {
        once.UpdateStream();
        if (stoppedAt < 0 && once.State() == SourceState::Stopped) stoppedAt = t;
    });
    Recording r = Stop();
    EXPECT_GT(stoppedAt, 1.5);
    EXPECT_LT(stoppedAt, 1.9);
    auto [first, last] = r.Span(0.02f);
    ASSERT_GE(first, 0);
    EXPECT_NEAR(static_cast<double>(last - first) / r.rate, 1.6, 0.02);  // all of it, once
}

TEST_F(RecordedSounds, OggFilesFromOtherEncodersPlay) {
    if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
    std::filesystem::create_directories(Path("Sound"));
    std::string mono = "sox -n -r 22050 -c 1 '" + Path("Sound/sox_mono.ogg").string() + "' synth 0.6 sine 300 vol 0.5";
    std::string stereo = "sox -n -r 48000 -c 2 '" + Path("Sound/sox_stereo.ogg").string() + "' synth 0.6 sine 500 vol 0.5";
    ASSERT_EQ(std::system(mono.c_str()), 0);
    ASSERT_EQ(std::system(stereo.c_str()), 0);
    std::string wav = "sox -n -r 44100 -c 2 -b 16 '" + Path("Sound/o.wav").string() + "' synth 0.6 sine 400 vol 0.5";
    ASSERT_EQ(std::system(wav.c_str()), 0);  // WAV goes through our own reader
    if (std::system("command -v oggenc >/dev/null 2>&1") == 0) {
        std::string enc = "oggenc -Q -o '" + Path("Sound/oggenc.ogg").string() + "' '" + Path("Sound/o.wav").string() + "'";
        ASSERT_EQ(std::system(enc.c_str()), 0);
    }
    for (const char* file : {"Sound\\sox_mono.ogg", "Sound\\sox_stereo.ogg", "Sound\\oggenc.ogg", "Sound\\o.wav"}) {
        if (!DataFileExists(file)) continue;
        if (!Start()) GTEST_SKIP() << "no wave writer";
        ASSERT_TRUE(PlaySound(file, 1)) << file;
        RunFrames(0.4, [](double) {});
        Recording r = Stop();
        EXPECT_GT(Recording::Dbfs(r.PeakWindowRms(0.2)), -20) << file;
    }
}

}  // namespace
}  // namespace bw
