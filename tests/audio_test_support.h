// Helpers for the sound tests: tone files written with our encoder, a null backend that decodes
// real files, and OpenAL Soft's wave writer recording the mix to a file that the tests measure.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/effects.h"
#include "audio/music.h"
#include "audio/null_audio.h"
#include "audio/openal/openal_audio.h"
#include "platform/files.h"
#include "sound/ogg_encoder.h"
#include "temp_folder.h"

namespace bw {

// A sine of freq Hz at amplitude amp lasting seconds, as an Ogg Vorbis file at path.
inline void WriteToneFile(const std::filesystem::path& path, float freq, float seconds, int channels = 2,
                          float amp = 0.5f) {
    const int rate = 44100;
    std::size_t frames = static_cast<std::size_t>(seconds * rate);
    std::vector<float> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                amp * std::sin(2.0f * 3.14159265f * freq * static_cast<float>(i) / rate);
    content::OggSettings settings;
    settings.channels = channels;
    settings.quality = 0.6f;
    std::vector<std::uint8_t> bytes = content::EncodeOggVorbis(samples, settings);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// The mix recorded by the wave writer: the left channel and the right channel as −1…1.
struct Recording {
    int rate = 0;
    std::vector<float> left, right;

    double Seconds() const { return rate ? static_cast<double>(left.size()) / rate : 0; }
    // RMS of both channels over [from, to) seconds (the whole recording by default).
    double Rms(double from = 0, double to = 1e9) const {
        std::size_t a = static_cast<std::size_t>(std::max(0.0, from) * rate);
        std::size_t b = std::min(left.size(), static_cast<std::size_t>(std::min(to, 1e6) * rate));
        double sum = 0;
        std::size_t n = 0;
        for (std::size_t i = a; i < b; ++i, n += 2) sum += left[i] * left[i] + right[i] * right[i];
        return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
    }
    static double Dbfs(double rms) { return rms > 0 ? 20 * std::log10(rms * std::sqrt(2.0)) : -200; }
    // First and last sample louder than threshold; -1 when none.
    std::pair<long, long> Span(float threshold) const {
        long first = -1, last = -1;
        for (std::size_t i = 0; i < left.size(); ++i)
            if (std::fabs(left[i]) > threshold || std::fabs(right[i]) > threshold) {
                if (first < 0) first = static_cast<long>(i);
                last = static_cast<long>(i);
            }
        return {first, last};
    }
    // The loudest RMS over windows of seconds (both channels).
    double PeakWindowRms(double seconds) const {
        double best = 0;
        for (double t = 0; t + seconds <= Seconds(); t += seconds / 4) best = std::max(best, Rms(t, t + seconds));
        return best;
    }
};

// OpenAL Soft reads its configuration once per process, so the wave writer is set up before the
// first device is opened and every recording of the process goes to the same file.
class WaveWriter {
public:
    static WaveWriter& Get() {
        static WaveWriter writer;
        return writer;
    }
    // Opens the audio device on the wave writer. False when OpenAL cannot open it.
    bool Start() { return OpenAudio(); }
    // Closes the device (finishing the file) and reads what was mixed.
    Recording Stop() {
        ResetEffects();
        CloseMusic();
        CloseAudio();
        return Read();
    }

private:
    WaveWriter() {
        folder_ = std::filesystem::temp_directory_path() / ("brinewick-wave-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        wav_ = folder_ / "mix.wav";
        std::ofstream(folder_ / "alsoft.conf") << "[general]\nsample-type=int16\nchannels=stereo\nfrequency=44100\n"
                                                  "hrtf=false\n[wave]\nfile="
                                               << wav_.string() << "\n";
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
        ::setenv("ALSOFT_CONF", (folder_ / "alsoft.conf").c_str(), 1);
    }
    ~WaveWriter() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    Recording Read() const {
        Recording r;
        std::vector<std::uint8_t> bytes;
        if (ReadWholeFile(wav_, bytes) != FileResult::Ok || bytes.size() < 12) return r;
        std::size_t pos = 12;
        int channels = 0, bits = 0;
        while (pos + 8 <= bytes.size()) {
            std::uint32_t size;
            std::memcpy(&size, &bytes[pos + 4], 4);
            const char* id = reinterpret_cast<const char*>(&bytes[pos]);
            if (std::memcmp(id, "fmt ", 4) == 0) {
                std::uint16_t ch, bps;
                std::uint32_t rate;
                std::memcpy(&ch, &bytes[pos + 10], 2);
                std::memcpy(&rate, &bytes[pos + 12], 4);
                std::memcpy(&bps, &bytes[pos + 22], 2);
                channels = ch;
                bits = bps;
                r.rate = static_cast<int>(rate);
            } else if (std::memcmp(id, "data", 4) == 0 && channels == 2 && bits == 16) {
                std::size_t end = std::min<std::size_t>(bytes.size(), pos + 8 + size);
                for (std::size_t i = pos + 8; i + 4 <= end; i += 4) {
                    std::int16_t l, rr;
                    std::memcpy(&l, &bytes[i], 2);
                    std::memcpy(&rr, &bytes[i + 2], 2);
                    r.left.push_back(l / 32768.0f);
                    r.right.push_back(rr / 32768.0f);
                }
                break;
            }
            pos += 8 + size + (size & 1);
        }
        return r;
    }

    std::filesystem::path folder_, wav_;
};

// Runs frames of about 10 ms for seconds of wall time, calling each(t) first with the wall time
// t since the start: on a busy machine frames come late, and the sound plays on regardless.
template <typename F>
void RunFrames(double seconds, F each) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (t >= seconds) break;
        each(t);
        ::usleep(10000);
    }
}

// A data folder in a temporary folder, made current for the test.
class AudioFolder : public ::testing::Test {
protected:
    void SetUp() override {
        CloseSoundBuffers();  // a sound system just opened: nothing cached, nothing refused yet
        SetDataFolder(folder_.path());
    }
    void TearDown() override {
        ResetEffects();
        CloseMusic();
        CloseAudio();
        CloseSoundBuffers();
        SetAudioBackend(nullptr);
        SetDataFolder(".");
    }
    std::filesystem::path Path(const char* relative) const { return folder_.path() / relative; }
    TempFolder folder_;
};

// A device that records what is asked of it and decodes real files; sources keep playing
// until the test finishes them.
class NullAudioTest : public AudioFolder {
protected:
    void SetUp() override {
        AudioFolder::SetUp();
        SetAudioBackend(&backend_);
    }
    NullAudioBackend backend_{&OpenSoundDecoder, false};
};

// Tests that record the mix; skipped when OpenAL cannot open the wave writer.
class RecordedAudioTest : public AudioFolder {
protected:
    bool Start() { return WaveWriter::Get().Start(); }
    Recording Stop() { return WaveWriter::Get().Stop(); }
};

}  // namespace bw
