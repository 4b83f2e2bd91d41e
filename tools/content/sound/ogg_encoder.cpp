/*
 * Turns interleaved float samples into a complete Ogg Vorbis stream in memory. Samples go to the
 * Vorbis encoder in chunks, its packets go into one Ogg stream, and finished pages are appended to
 * the output. The three header packets must come before any audio, and a final empty write tells
 * the encoder that the input has ended.
 */
#include "sound/ogg_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace bw::content {

namespace {

// The page only points into libogg's buffers, which later stream calls may reuse, so both parts
// are copied at once.
void AppendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> EncodeOggVorbis(const std::vector<float>& samples, const OggSettings& s) {
    std::vector<std::uint8_t> out;
    if (s.channels < 1 || s.channels > 2 || s.rate <= 0) return out;
    vorbis_info info;
    vorbis_info_init(&info);
    // With a bitrate set, -1 leaves the upper and lower limits open and only the average is
    // steered.
    int status = s.bitrate > 0 ? vorbis_encode_init(&info, s.channels, s.rate, -1, s.bitrate, -1)
                               : vorbis_encode_init_vbr(&info, s.channels, s.rate, s.quality);
    if (status != 0) {
        // The info structure needs clearing even when the encoder setup fails.
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "brinewick-content");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, s.serial);

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Flushing forces the headers out on pages of their own, because Vorbis audio has to begin on
    // a fresh page.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

    // A frame is one sample per channel; an incomplete frame at the end is dropped.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(s.channels);
    const std::size_t chunk = 4096;
    std::size_t done = 0;
    bool ended = false;
    // 10000 frames go in as 4096, 4096, 1808 and then 0, the zero marking the end of the stream.
    while (!ended) {
        std::size_t n = std::min(chunk, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** planes = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < s.channels; ++c)
                    planes[c][i] = std::clamp(samples[(done + i) * static_cast<std::size_t>(s.channels) +
                                                      static_cast<std::size_t>(c)], -1.0f, 1.0f);
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        // A chunk may complete several blocks or none, so everything ready is drained before more
        // input goes in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        // Ends the loop after the empty write even if no page carried the end-of-stream flag.
        if (n == 0) ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

    // Teardown runs opposite to setup; the info goes last because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace bw::content
