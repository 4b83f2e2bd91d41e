// The sound file readers on bytes: the Ogg page check in front of the Vorbis decoder, and the
// WAV reader.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "audio/ogg_pages.h"
#include "audio/openal/openal_audio.h"
#include "audio/wav_file.h"
#include "sound/ogg_encoder.h"

namespace bw {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A sine, or noise (which fills pages faster: a second of it takes several).
Bytes Tone(float seconds, int channels = 1, bool noise = false) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * 44100) * static_cast<std::size_t>(channels));
    std::uint32_t state = 1;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        samples[i] = noise ? static_cast<float>(state >> 8) / 16777216.0f - 0.5f
                           : 0.5f * std::sin(static_cast<float>(i) * 0.06f);
    }
    content::OggSettings settings;
    settings.channels = channels;
    return content::EncodeOggVorbis(samples, settings);
}

// The offset of every page of a well-formed file.
std::vector<std::size_t> PageOffsets(const Bytes& b) {
    std::vector<std::size_t> offsets;
    for (std::size_t pos = 0; pos + kOggPageHeaderBytes <= b.size();) {
        offsets.push_back(pos);
        std::size_t segments = b[pos + 26], body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += b[pos + kOggPageHeaderBytes + i];
        pos += kOggPageHeaderBytes + segments + body;
    }
    return offsets;
}

std::string Refusal(const Bytes& b) {
    std::string why;
    return CheckOggPages(b.data(), b.size(), &why) ? std::string() : why;
}

TEST(OggPages, EveryDamageToTheFramingIsRefusedWithThePageNamed) {
    const Bytes good = Tone(1.0f, 1, true);
    const std::vector<std::size_t> pages = PageOffsets(good);
    ASSERT_GE(pages.size(), 4u);
    ASSERT_EQ(Refusal(good), "");
    const std::size_t p1 = pages[1], p2 = pages[2], last = pages.back();
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        bool seal;  // recompute the checksums, as a crafted file would carry them
        std::string reason;
    };
    const std::string at1 = "page 1 at byte " + std::to_string(p1), at2 = "page 2 at byte " + std::to_string(p2);
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, false, "the file is empty"},
        {"cut in a header", [&](Bytes& b) { b.resize(p2 + 10); }, false,
         at2 + ": the file ends inside the page header"},
        {"cut in the lacing values", [&](Bytes& b) { b.resize(p2 + kOggPageHeaderBytes + 1); }, true,
         "lacing values run past the end"},
        // The page that crashed libogg: lacing values that promise more body than there is.
        {"cut in the body", [&](Bytes& b) { b.resize(b.size() - 1); }, true, "add up to more body than the file holds"},
        {"lacing value raised", [&](Bytes& b) { b[last + kOggPageHeaderBytes] = 255; }, false,
         "more body than the file holds"},
        {"capture pattern", [&](Bytes& b) { b[p1 + 3] = 'T'; }, false, at1 + ": no \"OggS\""},
        {"version", [&](Bytes& b) { b[p1 + 4] = 1; }, true, "unknown page version"},
        {"a body byte", [&](Bytes& b) { b[p2 + 40] ^= 0x10; }, false, at2 + ": the checksum does not match"},
        {"a second stream's page", [&](Bytes& b) { b[p2 + 14] ^= 1; }, true, "second logical stream"},
        {"a page number", [&](Bytes& b) { b[p2 + 18] += 1; }, true, "out of sequence"},
        {"a lost page", [&](Bytes& b) { b.erase(b.begin() + static_cast<long>(p1), b.begin() + static_cast<long>(p2)); },
         true, at1 + ": out of sequence"},
        {"a second beginning", [&](Bytes& b) { b[p2 + 5] |= 0x02; }, true, "only the first page may begin"},
        {"no beginning", [](Bytes& b) { b[5] &= ~0x02; }, true, "page 0 at byte 0: only the first page may begin"},
        {"the continued flag", [&](Bytes& b) { b[p2 + 5] ^= 0x01; }, true, "continued-packet flag"},
        {"bytes after the last page", [](Bytes& b) { b.insert(b.end(), {'j', 'u', 'n', 'k'}); }, false,
         "ends inside the page header"},
        {"a page after the end",
         [&](Bytes& b) {
             Bytes again(b.begin() + static_cast<long>(last), b.end());
             again.at(18) += 1;  // numbered as the next page
             b.insert(b.end(), again.begin(), again.end());
         },
         true, "follows the page that ended the stream"},
    };
    for (const Case& c : cases) {
        Bytes b = good;
        c.damage(b);
        if (c.seal) SealOggPages(b);
        std::string why = Refusal(b);
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        // The decoder refuses it with the same reason, without handing it to vorbisfile.
        std::string decoderWhy;
        EXPECT_EQ(OpenSoundDecoder(SoundFileKind::Ogg, b, &decoderWhy), nullptr) << c.what;
        EXPECT_EQ(decoderWhy, why) << c.what;
    }
}

TEST(OggPages, FilesOfTheEncoderPassAndDecode) {
    for (int channels : {1, 2}) {
        Bytes b = Tone(1.0f, channels);
        EXPECT_TRUE(CheckOggPages(b.data(), b.size(), nullptr));
        auto decoder = OpenSoundDecoder(SoundFileKind::Ogg, b);
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->Channels(), channels);
        EXPECT_EQ(decoder->TotalFrames(), 44100);
    }
}

// Decodes at most a few seconds; the number of bytes decoded, or -1 when the file was refused.
long DecodeBytes(const Bytes& b) {
    auto decoder = OpenSoundDecoder(SoundFileKind::Ogg, b);
    if (!decoder) return -1;
    static char block[16384];
    long total = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int reads = 0, holes = 0; reads < 64 && holes < 16; ++reads) {
            long n = decoder->Read(block, sizeof block);
            if (n == 0) break;
            holes = n < 0 ? holes + 1 : 0;
            if (n > 0 && pass == 0) total += n;
        }
        if (!decoder->Rewind()) break;
    }
    return total;
}

// Well-framed pages can still carry damaged Vorbis headers. libvorbis opens some of them and
// fails at the first decode; asking it again (a second read, or the rewind of a looping stream)
// divided by zero. Every such file now decodes to nothing, or to what it holds, and never crashes.
TEST(OggPages, DamagedSetupHeadersInWellFramedPagesNeverCrashTheDecoder) {
    const Bytes good = Tone(0.2f);
    const std::vector<std::size_t> pages = PageOffsets(good);
    ASSERT_GE(pages.size(), 3u);
    // The comment and setup headers share the second page.
    const std::size_t from = pages[1] + kOggPageHeaderBytes + good[pages[1] + 26], to = pages[2];
    int refused = 0, silent = 0, decoded = 0;
    for (std::size_t at = from; at < to; at += 3) {
        Bytes b = good;
        b[at] = static_cast<std::uint8_t>(b[at] ^ 0x5a);
        SealOggPages(b);
        long n = DecodeBytes(b);
        (n < 0 ? refused : n == 0 ? silent : decoded) += 1;
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(silent, 0);  // opened, then failed to decode: the path that crashed
    EXPECT_GT(decoded, 0);
}

// A WAV file's bytes, with every field settable so that damaged files can be made.
struct WavSpec {
    std::uint16_t formatTag = 1, channels = 2, bits = 16;
    std::uint32_t rate = 22050;
    int blockAlign = -1;         // -1: from channels and bits
    std::uint32_t fmtSize = 16;  // the fmt chunk's length field
    Bytes samples = Bytes(40, 0x11);
    long dataSize = -1;  // -1: the samples' length
    long riffSize = -1;  // -1: the file's length less 8
    bool dataFirst = false;
    bool oddChunk = false;  // an odd-sized chunk (with its pad byte) before the others
};

void Put(Bytes& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Tag(Bytes& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

Bytes MakeWav(const WavSpec& s) {
    Bytes fmt, data;
    Tag(fmt, "fmt ");
    Put(fmt, s.fmtSize, 4);
    Put(fmt, s.formatTag, 2);
    Put(fmt, s.channels, 2);
    Put(fmt, s.rate, 4);
    Put(fmt, s.rate * s.channels * s.bits / 8, 4);
    Put(fmt, s.blockAlign >= 0 ? static_cast<std::uint32_t>(s.blockAlign) : s.channels * s.bits / 8u, 2);
    Put(fmt, s.bits, 2);
    fmt.resize(8 + std::min<std::size_t>(s.fmtSize, 16));
    Tag(data, "data");
    Put(data, static_cast<std::uint32_t>(s.dataSize >= 0 ? static_cast<std::size_t>(s.dataSize) : s.samples.size()), 4);
    data.insert(data.end(), s.samples.begin(), s.samples.end());
    if (s.dataFirst && data.size() % 2) data.push_back(0);  // the pad byte (a last chunk may lack it)
    Bytes out;
    Tag(out, "RIFF");
    Put(out, 0, 4);
    Tag(out, "WAVE");
    if (s.oddChunk) {
        Tag(out, "LIST");
        Put(out, 3, 4);
        out.insert(out.end(), {'a', 'b', 'c', 0});
    }
    const Bytes& first = s.dataFirst ? data : fmt;
    const Bytes& second = s.dataFirst ? fmt : data;
    out.insert(out.end(), first.begin(), first.end());
    out.insert(out.end(), second.begin(), second.end());
    auto riff = static_cast<std::uint32_t>(s.riffSize >= 0 ? static_cast<std::size_t>(s.riffSize) : out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(riff >> (8 * i));
    return out;
}

std::vector<std::int16_t> ReadAll(SoundDecoder& d, int chunk) {
    std::vector<std::int16_t> pcm;
    std::vector<char> block(static_cast<std::size_t>(chunk));
    for (long n; (n = d.Read(block.data(), chunk)) > 0;) {
        EXPECT_EQ(n % 2, 0);
        const auto* s = reinterpret_cast<const std::int16_t*>(block.data());
        pcm.insert(pcm.end(), s, s + n / 2);
    }
    return pcm;
}

TEST(WavFiles, PcmOfEightAndSixteenBitsIsHandedOutAsSixteenBit) {
    WavSpec stereo;
    stereo.samples = {0x01, 0x00, 0xff, 0x7f, 0x00, 0x80, 0xfe, 0xff, 0x33};  // two frames and a stray byte
    stereo.oddChunk = true;
    std::string why;
    auto d = OpenWavDecoder(MakeWav(stereo), &why);
    ASSERT_NE(d, nullptr) << why;
    EXPECT_EQ(d->Channels(), 2);
    EXPECT_EQ(d->Rate(), 22050);
    EXPECT_EQ(d->TotalFrames(), 2);
    EXPECT_EQ(ReadAll(*d, 3), (std::vector<std::int16_t>{1, 32767, -32768, -2}));  // odd reads: whole samples

    WavSpec mono;
    mono.channels = 1;
    mono.bits = 8;
    mono.rate = 8000;
    mono.samples = {0, 128, 255};
    mono.dataFirst = true;
    d = OpenWavDecoder(MakeWav(mono), &why);
    ASSERT_NE(d, nullptr) << why;
    EXPECT_EQ(d->TotalFrames(), 3);
    EXPECT_EQ(ReadAll(*d, 4096), (std::vector<std::int16_t>{-32768, 0, 32512}));
    ASSERT_TRUE(d->Rewind());
    EXPECT_EQ(ReadAll(*d, 2).size(), 3u);
}

TEST(WavFiles, DamagedOrUnplayableFilesAreRefusedWithTheReason) {
    struct Case {
        const char* what;
        std::function<void(WavSpec&)> change;
        std::string reason;
    };
    const Case cases[] = {
        {"a data size of 2.86 GB", [](WavSpec& s) { s.dataSize = 0xAAAAAAAA; }, "runs past the end of the RIFF data"},
        {"a RIFF size beyond the file", [](WavSpec& s) { s.riffSize = 1000; }, "RIFF size runs past the end of the file"},
        {"a RIFF size below the chunks", [](WavSpec& s) { s.riffSize = 30; }, "runs past the end of the RIFF data"},
        {"a short fmt chunk", [](WavSpec& s) { s.fmtSize = 14; }, "fmt chunk is too short"},
        {"floating-point samples", [](WavSpec& s) { s.formatTag = 3; }, "not uncompressed PCM"},
        {"three channels", [](WavSpec& s) { s.channels = 3; }, "3 channels"},
        {"no channel", [](WavSpec& s) { s.channels = 0; }, "0 channels"},
        {"24-bit samples", [](WavSpec& s) { s.bits = 24; }, "24-bit samples"},
        {"a wrong block size", [](WavSpec& s) { s.blockAlign = 2; }, "block size does not match"},
        {"a rate of 0", [](WavSpec& s) { s.rate = 0; }, "sample rate of 0 Hz"},
        {"a rate of 1 MHz", [](WavSpec& s) { s.rate = 1000000; }, "sample rate of 1000000 Hz"},
        {"no whole frame", [](WavSpec& s) { s.samples = {1, 2, 3}; }, "no samples"},
    };
    for (const Case& c : cases) {
        WavSpec s;
        c.change(s);
        std::string why;
        EXPECT_EQ(OpenWavDecoder(MakeWav(s), &why), nullptr) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
    // Files that are not whole RIFF/WAVE files, down to one of four bytes.
    const Bytes good = MakeWav(WavSpec{});
    Bytes noData(good.begin(), good.begin() + 36);
    noData[4] = 28;  // the RIFF size of the header and fmt chunk alone
    std::vector<std::pair<Bytes, std::string>> shapes = {
        {{}, "not a RIFF/WAVE file"},
        {{'R', 'I', 'F', 'F'}, "not a RIFF/WAVE file"},
        {Bytes(good.begin(), good.begin() + 12), "RIFF size runs past"},
        {Bytes(good.begin(), good.end() - 1), "RIFF size runs past"},
        {noData, "no data chunk"},
    };
    for (auto& [bytes, reason] : shapes) {
        std::string why;
        EXPECT_EQ(OpenSoundDecoder(SoundFileKind::Wav, bytes, &why), nullptr) << bytes.size();
        EXPECT_NE(why.find(reason), std::string::npos) << bytes.size() << ": " << why;
    }
}

}  // namespace
}  // namespace bw
