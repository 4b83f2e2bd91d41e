// The sounds of the data set, as the generator writes them.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/effects.h"
#include "audio/openal/openal_audio.h"
#include "audio/sound_table.h"
#include "platform/files.h"
#include "sound/sounds.h"
#include "temp_folder.h"

namespace bw {
namespace {

struct Decoded {
    int channels = 0, rate = 0;
    std::vector<std::int16_t> pcm;
    // pcm holds the samples of all channels interleaved: 88200 stereo samples at 44100 Hz are one
    // second. With the zero defaults the result is not a number.
    double Seconds() const { return static_cast<double>(pcm.size()) / channels / rate; }
};

// A file that cannot be read or opened comes back with empty pcm, so callers test that before they
// use Seconds.
Decoded Decode(const std::filesystem::path& path) {
    Decoded d;
    std::vector<std::uint8_t> bytes;
    if (ReadWholeFile(path, bytes) != FileResult::Ok) return d;
    auto decoder = OpenSoundDecoder(SoundFileKind::Ogg, bytes);
    if (!decoder) return d;
    d.channels = decoder->Channels();
    d.rate = decoder->Rate();
    char block[8192];
    long n;
    // Read gives a count in bytes: 0 ends the loop, a negative count is skipped and reading goes
    // on.
    while ((n = decoder->Read(block, sizeof block)) != 0)
        if (n > 0) d.pcm.insert(d.pcm.end(), reinterpret_cast<std::int16_t*>(block), reinterpret_cast<std::int16_t*>(block + n));
    return d;
}

TEST(GeneratedSounds, EveryNameIsWrittenDecodableAndTheSameEachRun) {
    TempFolder a, b;
    ASSERT_TRUE(content::WriteSounds(a.path()));
    ASSERT_TRUE(content::WriteSounds(b.path()));
    std::vector<std::string> files;
    // The names start with Sound and a backslash; dropping these 6 characters leaves the bare file
    // name.
    for (std::string_view name : GameSoundNames()) files.emplace_back(name.substr(6));
    files.push_back("trackmenu.ogg");
    files.push_back("track01_48kbps.ogg");
    for (const std::string& file : files) {
        std::vector<std::uint8_t> x, y;
        ASSERT_EQ(ReadWholeFile(a.path() / "Sound" / file, x), FileResult::Ok) << file;
        ASSERT_EQ(ReadWholeFile(b.path() / "Sound" / file, y), FileResult::Ok) << file;
        EXPECT_EQ(x, y) << file << " differs between runs";
        Decoded d = Decode(a.path() / "Sound" / file);
        ASSERT_GT(d.pcm.size(), 0u) << file;
        EXPECT_EQ(d.rate, 44100) << file;
        int peak = 0;
        // Taken as int, so that −32768 has a magnitude too.
        for (std::int16_t s : d.pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_LT(peak, 32700) << file << " clips";
        EXPECT_GT(peak, 3000) << file << " is nearly silent";
        if (!file.starts_with("track")) {
            EXPECT_LT(d.Seconds(), 4.0) << file;
        }
    }

    // The level track is at about 48 kbit/s; both tracks are long enough not to tire the ear.
    Decoded level = Decode(a.path() / "Sound/track01_48kbps.ogg");
    auto levelBytes = std::filesystem::file_size(a.path() / "Sound/track01_48kbps.ogg");
    // 270000 bytes over 45 seconds would be 48 kbit/s; from 44 to 52 passes.
    double kbps = static_cast<double>(levelBytes) * 8 / level.Seconds() / 1000;
    EXPECT_NEAR(kbps, 48, 4);
    EXPECT_EQ(level.channels, 2);
    EXPECT_GT(level.Seconds(), 45);
    EXPECT_GT(Decode(a.path() / "Sound/trackmenu.ogg").Seconds(), 45);

    // Loops: the last sample runs on into the first without a jump.
    for (const char* loop : {"trackmenu.ogg", "track01_48kbps.ogg", "Crusher_Work.ogg"}) {
        Decoded d = Decode(a.path() / "Sound" / loop);
        int step = 0;
        // The largest change between neighbouring samples in the second half sets what counts as a
        // normal step. Samples are interleaved, so the next one of the same channel is d.channels
        // further on.
        for (std::size_t i = d.pcm.size() / 2; i + static_cast<std::size_t>(d.channels) < d.pcm.size(); ++i)
            step = std::max(step, std::abs(d.pcm[i + static_cast<std::size_t>(d.channels)] - d.pcm[i]));
        for (int c = 0; c < d.channels; ++c) {
            // First against last sample of channel c: with 1000 stereo samples, 0 is compared with
            // 998 and 1 with 999.
            int seam = std::abs(d.pcm[static_cast<std::size_t>(c)] - d.pcm[d.pcm.size() - static_cast<std::size_t>(d.channels - c)]);
            EXPECT_LE(seam, step + 200) << loop << " jumps at its seam";
        }
    }

    // Every effect has its entry in the volume table.
    std::vector<std::uint8_t> ini;
    ASSERT_EQ(ReadWholeFile(a.path() / "sounds.ini", ini), FileResult::Ok);
    SoundTable table;
    ParseSoundTable(ini, table);
    // The table has room for 64 entries, so a longer list of effects would show up here as
    // refused.
    EXPECT_EQ(table.refused, 0);
    EXPECT_EQ(table.count, static_cast<int>(GameSoundNames().size()));
    EXPECT_EQ(SoundPercent(table, "amb_bubble.ogg"), 70);
}

}  // namespace
}  // namespace bw
