// Every sound is built from a few voices (tones with glides, filtered noise, bubbles, chimes,
// plucks) and then faded and normalised. The music and the machine loop are rendered around a
// circle, so their ends meet their starts without a click.
#include "sound/sounds.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <system_error>
#include <thread>

#include "audio/effects.h"
#include "platform/files.h"
#include "sound/ogg_encoder.h"

namespace bw::content {

namespace {

// EncodeNamed does not set a rate and relies on the OggSettings default being this same number.
// Changing only one of them would shift the pitch and length of everything.
constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;

using Mono = std::vector<float>;

// A small generator of its own, so the sounds never disturb (or depend on) the game's.
struct Noise {
    // The seed and the running state in one: the same seed gives the same noise on every run. The
    // multiplication is meant to wrap at 32 bits.
    std::uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly. They span 0 to 16777215, so the result runs from -1
        // up to just below 1.
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

// Equal temperament around note 69 at 440 Hz: 12 notes up, note 81, gives 880 Hz.
float Midi(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }
// Converts seconds to a sample count, rounding down: 0.5 s is 22050. Negative times become 0
// first, since converting a negative float to an unsigned type is undefined.
std::size_t At(float seconds) { return static_cast<std::size_t>(std::max(0.0f, seconds) * kRate); }
// The length chosen here is the length of the sound: Tone and NoiseBurst mix into the buffer but
// never grow it.
Mono Silence(float seconds) { return Mono(At(seconds), 0.0f); }

// Attack then exponential decay, closed by a short fade at the end of dur.
float Envelope(float t, float dur, float attack, float tau) {
    // Both halves meet at 1 when t equals attack, so there is no step. After one further tau the
    // level is about 0.37. An attack of 0 skips the division.
    float e = t < attack ? t / attack : std::exp(-(t - attack) / tau);
    float tail = dur - t;
    // Over the last 10 ms the level is pulled to zero, since the exponential alone never gets
    // there. With dur 0.5 and t 0.495 the factor is 0.5.
    if (tail < 0.01f) e *= std::max(0.0f, tail / 0.01f);
    return e;
}

// A sine (with an optional second and third harmonic) gliding exponentially from f0 to f1.
void Tone(Mono& b, float start, float dur, float f0, float f1, float amp, float attack, float tau,
          float second = 0, float third = 0, float vibratoHz = 0, float vibratoDepth = 0) {
    // Voices are added to what the buffer already holds, so they can overlap. One that runs past
    // the buffer's end is cut there, before its closing fade.
    std::size_t s0 = At(start), n = At(dur);
    float phase = 0;
    for (std::size_t i = 0; i < n && s0 + i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // Equal times give equal musical intervals: 880 to 220 Hz passes 440 halfway, not 550.
        // Both frequencies must be above zero; a steady tone passes the same value twice.
        float f = f0 * std::pow(f1 / f0, t / dur);
        if (vibratoHz > 0) f *= 1.0f + vibratoDepth * std::sin(kTwoPi * vibratoHz * t);
        // Phase is summed sample by sample because the frequency changes as it goes; computing it
        // as frequency times t would bend the glide.
        phase += kTwoPi * f / kRate;
        // Keeps phase small so that float precision does not fade over a long tone. The harmonics
        // use whole multiples of phase, so taking off a full turn leaves them unbroken. One
        // subtraction is enough while f stays below kRate.
        if (phase > kTwoPi) phase -= kTwoPi;
        float v = std::sin(phase) + second * std::sin(2 * phase) + third * std::sin(3 * phase);
        b[s0 + i] += amp * Envelope(t, dur, attack, tau) * v;
    }
}

// White noise through a state-variable filter whose cutoff glides from c0 to c1 (Hz); band-pass
// or low-pass. lfoHz sweeps the cutoff up and down (a swirl).
void NoiseBurst(Mono& b, float start, float dur, float c0, float c1, float amp, float attack, float tau, bool band,
                std::uint32_t seed, float lfoHz = 0) {
    Noise noise{seed};
    std::size_t s0 = At(start), n = At(dur);
    float low = 0, bandOut = 0;
    // Damping of the filter: the lower value lets the band-pass ring around its cutoff, the higher
    // one keeps the low-pass fairly flat.
    const float q = band ? 0.35f : 0.9f;
    for (std::size_t i = 0; i < n && s0 + i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float c = c0 * std::pow(c1 / c0, t / dur);
        // The sweep swings the cutoff by 60 percent either way: 900 Hz moves between 360 and 1440.
        if (lfoHz > 0) c *= 1.0f + 0.6f * std::sin(kTwoPi * lfoHz * t);
        // Clamped after the sweep, so glide and sweep together stay in range. At 7000 Hz f is
        // about 0.96; this kind of filter turns unstable when f grows too large.
        c = std::clamp(c, 20.0f, 7000.0f);
        float f = 2 * std::sin(kPi * c / kRate);
        // The order matters: high uses the previous sample's low and bandOut, then bandOut takes
        // in high, and low takes in the new bandOut.
        float high = noise.Next() - low - q * bandOut;
        bandOut += f * high;
        low += f * bandOut;
        float v = band ? bandOut : low;
        b[s0 + i] += amp * Envelope(t, dur, attack, tau) * v;
    }
}

// A gas bubble: a sine whose pitch rises as it rings down.
void Bubble(Mono& b, float start, float f0, float amp, float dur = 0.09f) {
    // An 800 Hz bubble ends near 1760 Hz. The decay is tied to dur, so a default bubble has fallen
    // to about 3 percent just before the closing fade.
    Tone(b, start, dur, f0, f0 * 2.2f, amp, 0.002f, dur / 3.5f);
}

// A bell-like tone: slightly inharmonic partials that die away faster the higher they are.
void Chime(Mono& b, float start, float f, float amp, float tau, float dur = 0) {
    // Without a given length the chime rings for five decay times, by when the lowest partial is
    // below 1 percent.
    if (dur <= 0) dur = tau * 5;
    const float ratio[] = {1.0f, 2.0f, 3.01f, 4.23f};
    const float level[] = {1.0f, 0.35f, 0.14f, 0.07f};
    // With tau 0.5 the four partials decay in 0.5, 0.25, 0.17 and 0.125 s, so the sound starts
    // bright and ends close to a pure tone.
    for (int p = 0; p < 4; ++p) Tone(b, start, dur, f * ratio[p], f * ratio[p], amp * level[p], 0.003f, tau / (1 + p));
}

// A short click: a few milliseconds of bright noise and a high blip.
void Click(Mono& b, float start, float f, float amp, std::uint32_t seed) {
    // The burst lasts 12 ms and Envelope's closing fade takes up the last 10 of them, which keeps
    // it to a tick.
    NoiseBurst(b, start, 0.012f, 5000, 3000, amp * 1.2f, 0.0005f, 0.002f, true, seed);
    Tone(b, start, 0.05f, f, f * 0.9f, amp * 0.6f, 0.0008f, 0.008f);
}

// An explosion: a noise burst closing from bright to dull, and a falling thump below it.
void Explosion(Mono& b, float start, float size, std::uint32_t seed) {
    // Size stretches both layers. At 1.0 the noise lasts 1.5 s and the thump 0.9 s; the caller's
    // buffer must be at least as long as the noise to keep its tail.
    NoiseBurst(b, start, 0.5f + size, 3500, 180, 1.0f, 0.003f, 0.12f + 0.25f * size, false, seed);
    Tone(b, start, 0.4f + 0.5f * size, 110, 35, 0.9f, 0.004f, 0.1f + 0.2f * size, 0.3f);
}

// Underwater space: a short echo that darkens.
void Echo(Mono& b, float delay, float feedback, float wet) {
    std::size_t d = At(delay);
    // The echo is built in its own buffer because it feeds on its earlier output, while b must
    // stay dry until the final mix.
    Mono y(b.size(), 0.0f);
    float low = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        float back = i >= d ? y[i - d] : 0.0f;
        // A one-pole low-pass inside the feedback path. Each trip round the loop passes through it
        // again, so later repeats lose more of their treble.
        low += 0.35f * (back - low);
        y[i] = b[i] + feedback * low;
    }
    // y holds the dry sound plus the echo, so the difference is the echo alone: wet scales only
    // that and the dry level is unchanged. The buffer does not grow, so echoes beyond its end are
    // lost.
    for (std::size_t i = 0; i < b.size(); ++i) b[i] += wet * (y[i] - b[i]);
}

// Short fades against clicks, then the peak set to `peak` (linear).
void Finish(Mono& b, float peak) {
    // 88 samples in and 661 out, or the whole buffer if it is shorter. The first and last samples
    // become exactly zero.
    std::size_t fadeIn = std::min<std::size_t>(At(0.002f), b.size());
    std::size_t fadeOut = std::min<std::size_t>(At(0.015f), b.size());
    for (std::size_t i = 0; i < fadeIn; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
    for (std::size_t i = 0; i < fadeOut; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);
    // Measured after the fades, so the loudest sample that remains lands on the wanted peak. A
    // silent buffer is left alone, which avoids dividing by zero. Levels inside an effect are
    // therefore only relative to one another.
    float top = 0;
    for (float v : b) top = std::max(top, std::fabs(v));
    if (top > 0) for (float& v : b) v *= peak / top;
}

// ---- effects ----------------------------------------------------------------------------------

Mono Effect(std::string_view name) {
    // The name comes without its extension. Each branch sizes the buffer, mixes voices into it and
    // may change peak; Finish then sets the final level. Noise seeds are fixed numbers, so a
    // rebuild gives the same samples.
    auto is = [&](std::string_view n) { return name == n; };
    Mono b;
    float peak = 0.8f;
    if (is("Logo")) {
        b = Silence(2.8f);
        const int notes[] = {60, 64, 67, 72, 76};
        // Each chime starts 0.12 s after the one before and is that much shorter, so all five stop
        // together at 2.6 s, inside the 2.8 s buffer.
        for (int i = 0; i < 5; ++i) Chime(b, 0.12f * static_cast<float>(i), Midi(notes[i]), 0.5f, 0.5f, 2.6f - 0.12f * static_cast<float>(i));
        for (int i = 0; i < 6; ++i) Bubble(b, 0.9f + 0.17f * static_cast<float>(i), 700.0f + 90.0f * static_cast<float>(i % 3), 0.15f);
        Echo(b, 0.11f, 0.4f, 0.35f);
    } else if (is("Bonus_Create")) {
        b = Silence(0.7f);
        const int notes[] = {79, 83, 88};
        for (int i = 0; i < 3; ++i) Chime(b, 0.06f * static_cast<float>(i), Midi(notes[i]), 0.5f, 0.15f, 0.6f);
        Echo(b, 0.07f, 0.3f, 0.3f);
    } else if (is("Bonus_Slow")) {
        b = Silence(1.0f);
        // The falling pitch carries a 6 Hz vibrato of 3 percent.
        Tone(b, 0, 0.95f, 880, 260, 0.7f, 0.01f, 0.4f, 0.2f, 0, 6.0f, 0.03f);
    } else if (is("Bonus_Back")) {
        b = Silence(0.7f);
        NoiseBurst(b, 0, 0.65f, 3000, 400, 1.0f, 0.05f, 0.2f, true, 11);
        Tone(b, 0, 0.6f, 700, 350, 0.4f, 0.01f, 0.2f);
    } else if (is("Bonus_Stop")) {
        b = Silence(0.9f);
        Chime(b, 0, Midi(76), 0.5f, 0.25f, 0.5f);
        Chime(b, 0.22f, Midi(69), 0.5f, 0.3f, 0.65f);
        Tone(b, 0.22f, 0.3f, 120, 60, 0.5f, 0.003f, 0.07f);
    } else if (is("Bonus_Blow")) {
        b = Silence(0.8f);
        NoiseBurst(b, 0, 0.75f, 5000, 6000, 0.5f, 0.02f, 0.35f, true, 12);
        Tone(b, 0.05f, 0.7f, 200, 800, 0.6f, 0.02f, 0.4f, 0.3f);
    } else if (is("Bonus_Joker")) {
        b = Silence(1.0f);
        const int notes[] = {72, 76, 79, 84, 79, 84};
        for (int i = 0; i < 6; ++i) Chime(b, 0.08f * static_cast<float>(i), Midi(notes[i]), 0.4f, 0.12f, 0.5f);
        Echo(b, 0.09f, 0.3f, 0.3f);
    } else if (is("Bonus_Aim")) {
        b = Silence(0.6f);
        Tone(b, 0, 0.55f, 1500, 2200, 0.6f, 0.004f, 0.18f);
        Tone(b, 0.05f, 0.5f, 3000, 4400, 0.15f, 0.004f, 0.12f);
    } else if (is("Bonus_Lost")) {
        b = Silence(1.0f);
        Tone(b, 0, 0.4f, Midi(67), Midi(66), 0.5f, 0.01f, 0.2f, 0.2f);
        Tone(b, 0.3f, 0.65f, Midi(62), Midi(60), 0.5f, 0.01f, 0.3f, 0.2f);
        for (int i = 0; i < 4; ++i) Bubble(b, 0.2f + 0.15f * static_cast<float>(i), 500.0f - 40.0f * static_cast<float>(i), 0.2f);
    } else if (is("Bonus_Bomb_Explode")) {
        b = Silence(1.6f);
        Explosion(b, 0, 1.0f, 13);
        for (int i = 0; i < 8; ++i) Bubble(b, 0.3f + 0.1f * static_cast<float>(i), 300.0f + 60.0f * static_cast<float>(i % 4), 0.1f, 0.12f);
        peak = 0.9f;
    } else if (name.starts_with("Balls_Explode_")) {
        // Combo bursts grow brighter: _3 for a single burst, then _1, _4, _2.
        int order[] = {1, 3, 0, 2};
        // The character after the prefix must be 1 to 4, as it indexes order. _2 picks index 1 and
        // so level 3, the richest: 11 bubbles and a chime on note 85.
        int level = order[name[14] - '1'];
        b = Silence(0.9f);
        NoiseBurst(b, 0, 0.35f, 4000, 500, 0.8f, 0.001f, 0.05f, false, 20u + static_cast<std::uint32_t>(level));
        Tone(b, 0, 0.15f, 300, 120, 0.5f, 0.001f, 0.03f);
        // Multiplying by 7 modulo 5 visits the pitch steps as 0, 2, 4, 1, 3, which sounds
        // scattered yet repeats exactly. At level 3 the last bubble starts at 0.48 s.
        for (int i = 0; i < 5 + 2 * level; ++i)
            Bubble(b, 0.03f + 0.045f * static_cast<float>(i), 600.0f + 150.0f * static_cast<float>((i * 7) % 5) + 100.0f * static_cast<float>(level), 0.25f);
        if (level > 0) Chime(b, 0.05f, Midi(76 + 3 * level), 0.25f, 0.2f, 0.8f);
    } else if (name.starts_with("Balls_Hit_")) {
        // The variant digit only shifts the pitch and the noise seed: _1 rings at 1100 Hz, _3 at
        // 1440 Hz.
        int v = name[10] - '1';
        b = Silence(0.2f);
        float f = 1100.0f + 170.0f * static_cast<float>(v);
        Tone(b, 0, 0.18f, f, f * 0.97f, 0.7f, 0.0005f, 0.025f, 0, 0.3f);
        Click(b, 0, 2500.0f + 300.0f * static_cast<float>(v), 0.5f, 30u + static_cast<std::uint32_t>(v));
    } else if (is("Balls_Out")) {
        b = Silence(0.6f);
        NoiseBurst(b, 0, 0.55f, 800, 2500, 0.9f, 0.15f, 0.12f, true, 40);
    } else if (is("Balls_Create")) {
        b = Silence(1.0f);
        float t = 0;
        // Clicks speed up and get louder: the gap shrinks from 0.09 s by 0.004 s a step, and the
        // level rises from 0.35 to 0.74. The last click falls at about 0.86 s, inside the buffer.
        // More clicks would run past the end, and from the 24th step on the gap would turn
        // negative.
        for (int i = 0; i < 14; ++i) {
            Click(b, t, 1800.0f + 100.0f * static_cast<float>(i % 3), 0.35f + 0.03f * static_cast<float>(i), 50u + static_cast<std::uint32_t>(i));
            t += 0.09f - 0.004f * static_cast<float>(i);
        }
        Tone(b, 0, 0.95f, 90, 140, 0.25f, 0.2f, 0.5f, 0.3f);
    } else if (is("Fish_In")) {
        b = Silence(0.7f);
        Tone(b, 0, 0.25f, 350, 180, 0.5f, 0.005f, 0.08f);
        for (int i = 0; i < 5; ++i) Bubble(b, 0.1f + 0.08f * static_cast<float>(i), 800.0f + 120.0f * static_cast<float>(i), 0.3f);
    } else if (is("Fish_Out")) {
        b = Silence(0.7f);
        Bubble(b, 0, 400, 0.6f, 0.12f);
        Tone(b, 0.08f, 0.5f, 500, 1200, 0.35f, 0.02f, 0.2f, 0.2f);
    } else if (is("Fish_Explode")) {
        b = Silence(0.8f);
        NoiseBurst(b, 0, 0.15f, 5000, 1500, 0.6f, 0.001f, 0.02f, true, 60);
        for (int i = 0; i < 6; ++i) Bubble(b, 0.02f + 0.05f * static_cast<float>(i), 900.0f + 140.0f * static_cast<float>((i * 3) % 4), 0.25f);
        Chime(b, 0.05f, Midi(84), 0.3f, 0.2f, 0.7f);
    } else if (is("Second")) {
        b = Silence(0.15f);
        Tone(b, 0, 0.14f, 1000, 980, 0.8f, 0.0008f, 0.02f, 0.2f);
        Click(b, 0, 3000, 0.3f, 70);
    } else if (is("Bomb_Timer")) {
        b = Silence(0.7f);
        for (int i = 0; i < 3; ++i) Tone(b, 0.15f * static_cast<float>(i), 0.1f, 1800, 1750, 0.6f, 0.0008f, 0.015f);
        NoiseBurst(b, 0, 0.65f, 6000, 6000, 0.25f, 0.02f, 0.5f, true, 71);
    } else if (is("Pusher_Acc")) {
        b = Silence(1.3f);
        Tone(b, 0, 1.25f, 55, 170, 0.5f, 0.1f, 0.9f, 0.6f, 0.4f, 9.0f, 0.02f);
        NoiseBurst(b, 0, 1.25f, 300, 1200, 0.5f, 0.1f, 0.8f, true, 80);
    } else if (is("Pusher_Explode")) {
        b = Silence(1.2f);
        Explosion(b, 0, 0.6f, 81);
        peak = 0.85f;
    } else if (is("Pusher_Die")) {
        b = Silence(1.2f);
        Explosion(b, 0, 0.4f, 82);
        Tone(b, 0.05f, 1.0f, 400, 90, 0.35f, 0.01f, 0.4f, 0.3f);
    } else if (is("Crusher_Eat")) {
        b = Silence(1.3f);
        // Five overlapping bites, 0.12 s apart, over one long falling groan. Separate seeds keep
        // the bites from being copies of each other.
        for (int i = 0; i < 5; ++i)
            NoiseBurst(b, 0.12f * static_cast<float>(i), 0.3f, 900, 200, 0.8f, 0.003f, 0.06f, false, 90u + static_cast<std::uint32_t>(i));
        Tone(b, 0, 1.2f, 70, 40, 0.7f, 0.005f, 0.35f, 0.5f);
        peak = 0.9f;
    } else if (is("Ship_Swap")) {
        b = Silence(0.25f);
        Tone(b, 0, 0.1f, 900, 1300, 0.5f, 0.002f, 0.05f);
        Tone(b, 0.09f, 0.13f, 1300, 900, 0.5f, 0.002f, 0.05f);
    } else if (is("Ship_Throw")) {
        b = Silence(0.35f);
        NoiseBurst(b, 0, 0.3f, 1500, 300, 0.9f, 0.002f, 0.06f, true, 100);
        Tone(b, 0, 0.25f, 220, 80, 0.6f, 0.002f, 0.05f);
    } else if (is("Game_Life")) {
        b = Silence(1.5f);
        const int notes[] = {67, 72, 76, 79, 84};
        for (int i = 0; i < 5; ++i) Chime(b, 0.1f * static_cast<float>(i), Midi(notes[i]), 0.45f, 0.3f, 1.4f - 0.1f * static_cast<float>(i));
        Echo(b, 0.1f, 0.35f, 0.3f);
    } else if (is("Game_Win")) {
        b = Silence(2.4f);
        const int notes[] = {72, 74, 76, 79, 84};
        const float when[] = {0, 0.15f, 0.3f, 0.45f, 0.7f};
        // Lengths are cut so that all the notes end with the buffer at 2.4 s; the last one gets a
        // longer decay to carry the ending.
        for (int i = 0; i < 5; ++i) Chime(b, when[i], Midi(notes[i]), 0.45f, i == 4 ? 0.6f : 0.25f, 2.4f - when[i]);
        Tone(b, 0.7f, 1.6f, Midi(48), Midi(48), 0.3f, 0.05f, 0.6f, 0.2f);
        Echo(b, 0.12f, 0.35f, 0.3f);
    } else if (is("Game_Finish")) {
        b = Silence(1.2f);
        Tone(b, 0, 0.5f, 600, 1500, 0.3f, 0.01f, 0.3f);
        Chime(b, 0.35f, Midi(88), 0.5f, 0.3f, 0.85f);
        Echo(b, 0.09f, 0.3f, 0.3f);
    } else if (is("Game_End")) {
        b = Silence(3.5f);
        const int notes[] = {60, 64, 67, 72, 76, 79, 84, 88};
        for (int i = 0; i < 8; ++i) Chime(b, 0.14f * static_cast<float>(i), Midi(notes[i]), 0.4f, 0.7f, 3.4f - 0.14f * static_cast<float>(i));
        // A held low chord enters at 1 s beneath the running chimes and lasts to the end of the
        // buffer.
        for (int n : {48, 55, 64}) Tone(b, 1.0f, 2.5f, Midi(n), Midi(n), 0.18f, 0.3f, 1.2f, 0.2f);
        for (int i = 0; i < 10; ++i) Bubble(b, 1.2f + 0.17f * static_cast<float>(i), 700.0f + 80.0f * static_cast<float>((i * 5) % 6), 0.12f);
        Echo(b, 0.13f, 0.4f, 0.35f);
    } else if (name.starts_with("Button_Click_")) {
        int v = name[14] - '1';
        b = Silence(0.09f);
        Click(b, 0, 2200.0f + 450.0f * static_cast<float>(v), 0.8f, 110u + static_cast<std::uint32_t>(v));
    } else if (is("Info_Show") || is("Info_Hide")) {
        // One branch makes both sounds: hiding sweeps the noise over the same range as showing, in
        // the opposite direction.
        bool show = is("Info_Show");
        b = Silence(0.45f);
        NoiseBurst(b, 0, 0.42f, show ? 500.0f : 2500.0f, show ? 2500.0f : 500.0f, 0.9f, 0.08f, 0.15f, true, show ? 120u : 121u);
    } else if (is("Menu_Show") || is("Menu_Hide")) {
        bool show = is("Menu_Show");
        b = Silence(0.7f);
        NoiseBurst(b, 0, 0.55f, show ? 400.0f : 1800.0f, show ? 1800.0f : 400.0f, 0.7f, 0.1f, 0.2f, true, show ? 130u : 131u);
        for (int i = 0; i < 5; ++i)
            Bubble(b, 0.08f + 0.09f * static_cast<float>(i), show ? 600.0f + 110.0f * static_cast<float>(i) : 1050.0f - 110.0f * static_cast<float>(i), 0.25f);
    } else if (is("Level_Next")) {
        b = Silence(1.0f);
        Chime(b, 0, Midi(79), 0.45f, 0.25f, 0.9f);
        Chime(b, 0.15f, Midi(86), 0.45f, 0.3f, 0.85f);
        Echo(b, 0.1f, 0.3f, 0.3f);
    } else if (is("whirp_shot")) {
        b = Silence(0.9f);
        NoiseBurst(b, 0, 0.85f, 900, 400, 1.0f, 0.01f, 0.3f, true, 140, 9.0f);
        Tone(b, 0, 0.6f, 500, 150, 0.4f, 0.005f, 0.2f, 0, 0, 12.0f, 0.05f);
    } else if (is("whirp_up") || is("whirp_down")) {
        // Rising and falling versions mirror each other in tone and in noise, and differ otherwise
        // only in the seed.
        bool up = is("whirp_up");
        b = Silence(1.1f);
        Tone(b, 0, 1.05f, up ? 200.0f : 1200.0f, up ? 1200.0f : 200.0f, 0.5f, 0.05f, 0.8f, 0.2f, 0, 7.0f, 0.04f);
        NoiseBurst(b, 0, 1.05f, up ? 400.0f : 2400.0f, up ? 2400.0f : 400.0f, 0.5f, 0.05f, 0.6f, true, up ? 141u : 142u, 6.0f);
    } else if (is("amb_bubble")) {
        b = Silence(1.6f);
        // Random but repeatable: pitch varies from 500 to 1000 Hz, level from 0.2 to 0.4 and the
        // gap from 0.06 to 0.12 s. Even with the widest gaps the twelfth bubble starts by 1.32 s
        // and fits.
        Noise n{150};
        float t = 0;
        for (int i = 0; i < 12; ++i) {
            Bubble(b, t, 500.0f + 500.0f * (0.5f + 0.5f * n.Next()), 0.3f + 0.1f * n.Next());
            t += 0.06f + 0.06f * (0.5f + 0.5f * n.Next());
        }
        peak = 0.5f;
    } else if (is("amb_three")) {
        b = Silence(0.9f);
        for (int i = 0; i < 3; ++i) Bubble(b, 0.22f * static_cast<float>(i), 450.0f + 160.0f * static_cast<float>(i), 0.4f, 0.12f);
        peak = 0.5f;
    } else if (is("amb_one")) {
        b = Silence(0.5f);
        Bubble(b, 0, 320, 0.5f, 0.2f);
        peak = 0.5f;
    } else if (is("amb_vspl")) {
        b = Silence(1.1f);
        NoiseBurst(b, 0, 0.7f, 3000, 600, 0.8f, 0.005f, 0.15f, true, 160);
        for (int i = 0; i < 6; ++i) Bubble(b, 0.1f + 0.11f * static_cast<float>(i), 600.0f + 130.0f * static_cast<float>((i * 4) % 5), 0.25f);
        peak = 0.5f;
    } else {
        // An unknown name gives an empty result, which in the end makes WriteSounds fail. A sound
        // added to the game's list therefore needs a branch here.
        return {};
    }
    Finish(b, peak);
    return b;
}

// ---- loops: rendered around a circle ----------------------------------------------------------

struct StereoLoop {
    // Both channels have the same length, and size() and the wrapping in Add depend on that.
    std::vector<float> l, r;
    explicit StereoLoop(float seconds) : l(At(seconds), 0.0f), r(At(seconds), 0.0f) {}
    std::size_t size() const { return l.size(); }
    void Add(std::size_t i, float v, float pan) {  // pan −1 left … 1 right
        // Anything written past the end lands at the start, so the tail of a late note sounds
        // under the loop's opening, as it will when the loop repeats.
        i %= l.size();
        // A centred voice gets about 0.705 in each channel; one panned fully to a side gets 1.41
        // there and nothing in the other.
        l[i] += v * (0.5f - 0.5f * pan) * 1.41f;
        r[i] += v * (0.5f + 0.5f * pan) * 1.41f;
    }
};

enum class Voice { Pad, Pluck, Bass, Shaker };

void Note(StereoLoop& s, Voice voice, float start, float length, float f, float amp, float pan, std::uint32_t seed = 0) {
    // Length is the time the note is held and release the fade after it, so a note takes up length
    // plus release. Pad's enormous tau means that it does not decay while held.
    float attack = 0.003f, tau = 0.5f, release = 0.3f;
    switch (voice) {
    case Voice::Pad: attack = 0.9f; tau = 1e9f; release = 1.4f; break;
    case Voice::Pluck: attack = 0.004f; tau = 0.45f; release = 0.8f; break;
    case Voice::Bass: attack = 0.02f; tau = 0.8f; release = 0.25f; break;
    case Voice::Shaker: attack = 0.002f; tau = 0.03f; release = 0.05f; break;
    }
    std::size_t s0 = At(start), n = At(length + release);
    float phase = 0, phase2 = 0;
    Noise noise{seed};
    float low = 0, band = 0;
    // There is no check against the loop's size, because Add wraps the index.
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        float e = t < attack ? t / attack : std::exp(-(t - attack) / tau);
        // A straight ramp multiplied onto the decay, reaching zero when the release is over.
        if (t > length) e *= std::max(0.0f, 1.0f - (t - length) / release);
        float v = 0;
        switch (voice) {
        case Voice::Pad:
            // Two oscillators 0.2 percent above and below the note drift against each other. At
            // 440 Hz they are about 1.8 Hz apart, heard as a slow beating.
            phase += kTwoPi * f * 1.002f / kRate;
            phase2 += kTwoPi * f * 0.998f / kRate;
            v = 0.5f * (std::sin(phase) + std::sin(phase2)) + 0.12f * std::sin(2 * phase) + 0.05f * std::sin(3 * phase2);
            break;
        case Voice::Pluck: {
            phase += kTwoPi * f / kRate;
            // The overtones have faster decays of their own, so the note begins bright and soon
            // softens to its fundamental.
            v = std::sin(phase) + 0.4f * std::exp(-t / 0.12f) * std::sin(2 * phase) +
                0.2f * std::exp(-t / 0.06f) * std::sin(3 * phase);
            break;
        }
        case Voice::Bass:
            phase += kTwoPi * f / kRate;
            v = std::sin(phase) + 0.25f * std::sin(2 * phase);
            break;
        case Voice::Shaker: {
            // Shaker is filtered noise around 6 kHz and ignores f, so callers pass 0 for it. Its
            // sound depends on the seed.
            float fc = 2 * std::sin(kPi * 6000.0f / kRate);
            float high = noise.Next() - low - 0.4f * band;
            band += fc * high;
            low += fc * band;
            v = band;
            break;
        }
        }
        if (phase > kTwoPi) phase -= kTwoPi;
        if (phase2 > kTwoPi) phase2 -= kTwoPi;
        s.Add(s0 + i, amp * e * v, pan);
    }
}

// A ping-pong echo that wraps around the loop (two passes let the tail feed the start).
void LoopEcho(StereoLoop& s, float delay, float feedback, float wet) {
    // The delay is reduced modulo the loop length so that the index j below stays in range.
    std::size_t n = s.size(), d = At(delay) % n;
    std::vector<float> yl = s.l, yr = s.r;
    for (int pass = 0; pass < 3; ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            // Reads d samples back around the circle: at i = 0 that is n - d, near the loop's end.
            // Later passes find there the echo left by the pass before, which is how the tail
            // reaches the start.
            std::size_t j = (i + n - d) % n;
            // Each side feeds on the other's output, so repeats swap sides.
            yl[i] = s.l[i] + feedback * yr[j];
            yr[i] = s.r[i] + feedback * yl[j];
        }
    for (std::size_t i = 0; i < n; ++i) {
        s.l[i] += wet * (yl[i] - s.l[i]);
        s.r[i] += wet * (yr[i] - s.r[i]);
    }
}

std::vector<float> Interleave(StereoLoop& s, float peak) {
    float top = 0;
    // One peak is taken over both channels and one factor applied to both, which keeps the stereo
    // balance. Silence keeps a factor of 1.
    for (std::size_t i = 0; i < s.size(); ++i) top = std::max({top, std::fabs(s.l[i]), std::fabs(s.r[i])});
    float k = top > 0 ? peak / top : 1.0f;
    std::vector<float> out(s.size() * 2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        out[2 * i] = s.l[i] * k;
        out[2 * i + 1] = s.r[i] * k;
    }
    return out;
}

struct Chord {
    // Bass and tones are MIDI note numbers. Piece plays the tones as written for the pad and an
    // octave higher for the pluck.
    int bass;
    int tones[4];
};

// A slow piece: pad chords, a soft plucked arpeggio and a bass, two bars per chord.
std::vector<float> Piece(const Chord* chords, int chordCount, float bpm, bool pulse, std::uint32_t seed) {
    // At 70 beats a minute a bar lasts about 3.43 s, so eight chords of two bars make a loop of
    // about 54.9 s. Four beats to a bar are assumed throughout.
    const float beat = 60.0f / bpm, bar = 4 * beat;
    StereoLoop s(bar * 2 * static_cast<float>(chordCount));
    const int arp[16] = {0, 2, 1, 3, 2, 4, 3, 1, 0, 2, 1, 3, 4, 3, 2, 1};
    // Rests used only without pulse, where 10 of the 16 eighth notes sound. With pulse all 16 are
    // played.
    const bool arpOn[16] = {true, false, true, true, false, true, true, false,
                            true, false, true, true, true, false, true, false};
    for (int c = 0; c < chordCount; ++c) {
        const Chord& ch = chords[c];
        float t0 = bar * 2 * static_cast<float>(c);
        // The four tones are spread from -0.6 to 0.6 across the stereo field. They are released
        // 0.3 s before the chord ends but fade for 1.4 s, so neighbouring chords melt together,
        // and the last one runs into the first through the wrap.
        for (int k = 0; k < 4; ++k)
            Note(s, Voice::Pad, t0, bar * 2 - 0.3f, Midi(ch.tones[k]), 0.05f, -0.6f + 0.4f * static_cast<float>(k));
        for (int e = 0; e < 16; ++e) {
            if (!arpOn[e] && !pulse) continue;
            // The pattern starts three steps further on with each chord, so the figure does not
            // simply repeat. Index 4 has no entry in tones and stands for the first tone an octave
            // up.
            int idx = arp[(e + c * 3) % 16];
            int note = idx == 4 ? ch.tones[0] + 12 : ch.tones[idx];
            float accent = (e % 4 == 0) ? 1.0f : 0.75f;
            Note(s, Voice::Pluck, t0 + beat * 0.5f * static_cast<float>(e), beat * 0.5f, Midi(note + 12), 0.07f * accent,
                 (e % 2 == 0) ? -0.4f : 0.4f);
        }
        // With pulse the bass plays eight single beats, alternating between the note and its
        // octave; otherwise two notes of a bar each.
        for (int b = 0; b < (pulse ? 8 : 2); ++b) {
            float len = pulse ? beat : bar;
            int note = ch.bass + ((pulse && b % 2 == 1) ? 12 : 0);
            Note(s, Voice::Bass, t0 + len * static_cast<float>(b), len * 0.9f, Midi(note), pulse ? 0.12f : 0.16f, 0);
        }
        // Seeds differ for each hit, since equal seeds would repeat the same noise and sound
        // mechanical.
        if (pulse)
            for (int e = 0; e < 16; ++e)
                Note(s, Voice::Shaker, t0 + beat * 0.5f * static_cast<float>(e), 0.02f, 0, e % 2 ? 0.05f : 0.09f, 0.3f,
                     seed + static_cast<std::uint32_t>(c * 16 + e));
    }
    // Three quarters of a beat puts the repeats between the eighth notes. This must follow all the
    // notes, as it works on the finished mix.
    LoopEcho(s, beat * 0.75f, 0.35f, 0.35f);
    return Interleave(s, 0.85f);
}

std::vector<float> MenuTrack() {
    const Chord chords[] = {
        {48, {60, 64, 67, 71}}, {45, {57, 60, 64, 67}}, {41, {57, 60, 64, 65}}, {43, {55, 59, 62, 64}},
        {40, {55, 59, 62, 64}}, {45, {57, 60, 64, 67}}, {38, {57, 60, 62, 65}}, {43, {55, 59, 62, 69}},
    };
    // The count has to match the chord table, because Piece receives only a pointer.
    return Piece(chords, 8, 70, false, 200);
}

std::vector<float> LevelTrack() {
    const Chord chords[] = {
        {38, {57, 60, 62, 65}}, {46, {58, 62, 65, 69}}, {48, {60, 64, 67, 69}}, {45, {57, 60, 64, 67}},
        {38, {57, 60, 62, 64}}, {43, {58, 62, 65, 67}}, {46, {57, 58, 62, 65}}, {48, {60, 64, 67, 72}},
        {41, {57, 60, 64, 65}}, {45, {57, 61, 64, 67}},
    };
    return Piece(chords, 10, 84, true, 300);
}

// The crusher at work: a hum on 55 Hz with two clanks per turn, everything periodic in 2 s.
std::vector<float> CrusherLoop() {
    const float length = 2.0f;
    StereoLoop s(length);
    std::size_t n = s.size();
    Noise noise{400};
    float low = 0, band = 0;
    const float fc = 2 * std::sin(kPi * 700.0f / kRate);
    // 0.1 s longer than the loop: the extra part carries on from the loop's last sample and is
    // used for the crossfade.
    std::vector<float> grind(n + At(0.1f));
    for (float& g : grind) {
        float high = noise.Next() - low - 0.5f * band;
        band += fc * high;
        low += fc * band;
        g = band;
    }
    const std::size_t fade = At(0.1f);
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        // 55, 110 and 165 Hz and the 2 Hz throb all complete whole cycles in 2 s, so the hum meets
        // itself at the seam. A changed frequency or length must keep this.
        float hum = std::sin(kTwoPi * 55 * t) + 0.5f * std::sin(kTwoPi * 110 * t) + 0.25f * std::sin(kTwoPi * 165 * t);
        float throb = 0.75f + 0.25f * std::sin(kTwoPi * 2.0f * t);  // two strokes per turn
        // The noise's end is blended into its start so the loop seam cannot be heard.
        float g = grind[i];
        // At i = 0 only grind[n] is heard, which follows directly on the loop's last sample
        // grind[n - 1]. Over the next 0.1 s the mix moves over to grind[i].
        if (i < fade) {
            float w = static_cast<float>(i) / static_cast<float>(fade);
            g = grind[i] * w + grind[n + i] * (1 - w);
        }
        s.Add(i, 0.3f * hum * throb + 0.25f * g * throb, 0);
    }
    // The clanks are 1 s apart, also across the seam, so the beat stays even when looped.
    for (float when : {0.25f, 1.25f}) {
        std::size_t s0 = At(when);
        for (std::size_t i = 0; i < At(0.4f); ++i) {
            float t = static_cast<float>(i) / kRate;
            float v = std::exp(-t / 0.06f) * (std::sin(kTwoPi * 420 * t) + 0.6f * std::sin(kTwoPi * 1130 * t));
            s.Add(s0 + i, 0.35f * v, 0);
        }
    }
    std::vector<float> stereo = Interleave(s, 0.8f);
    std::vector<float> mono(n);
    // Everything was added at pan 0, so both channels are equal and the left one is enough.
    for (std::size_t i = 0; i < n; ++i) mono[i] = stereo[2 * i];
    return mono;
}

struct Job {
    // The name is set before the threads start; bytes is filled by one worker and read only after
    // the join.
    std::string name;
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> EncodeNamed(std::string_view name, int serial) {
    int channels = 1;
    // This call also sets channels, so it must come before the settings are filled in.
    std::vector<float> samples = SynthesiseSound(name, channels);
    if (samples.empty()) return {};
    OggSettings settings;
    settings.channels = channels;
    settings.serial = serial;
    // A bitrate above zero makes the encoder ignore quality, so this track is steered to an
    // average of 48000 bits per second. The menu track gets a lower quality than the rest.
    if (name == "track01_48kbps.ogg") settings.bitrate = 48000;
    else if (name == "trackmenu.ogg") settings.quality = 0.2f;
    else settings.quality = 0.4f;
    return EncodeOggVorbis(samples, settings);
}

// The volume table: quiet ambience, softer clicks and hits, everything else at full.
int TablePercent(std::string_view name) {
    // Tested by prefix, so the extension does not matter. These percentages go only into
    // sounds.ini; the samples themselves are not scaled by them.
    if (name.starts_with("amb_")) return 70;
    if (name.starts_with("Button_Click_")) return 80;
    if (name.starts_with("Balls_Hit_")) return 85;
    return 100;
}

}  // namespace

std::vector<float> SynthesiseSound(std::string_view name, int& channels) {
    // Set first, so that the caller has a valid count even when the result is empty. The music and
    // the crusher loop bypass Effect and thus Finish, whose end fades would leave a dip at each
    // repeat.
    channels = 1;
    if (name == "trackmenu.ogg") {
        channels = 2;
        return MenuTrack();
    }
    if (name == "track01_48kbps.ogg") {
        channels = 2;
        return LevelTrack();
    }
    if (name == "Crusher_Work.ogg") return CrusherLoop();
    // The check also guarantees the four characters that are cut off below.
    if (!name.ends_with(".ogg")) return {};
    return Effect(name.substr(0, name.size() - 4));
}

bool WriteSounds(const std::filesystem::path& dataFolder) {
    // The error-code form reports failure without throwing; a folder that already exists is no
    // error.
    std::error_code ec;
    std::filesystem::create_directories(dataFolder / "Sound", ec);
    if (ec) return false;

    std::vector<Job> jobs;
    // Cuts the first six characters, leaving the bare name that is matched in SynthesiseSound and
    // used for the file under Sound. A job's place in the list decides its stream serial, so
    // reordering the list changes the encoded bytes.
    for (std::string_view file : GameSoundNames()) jobs.push_back({std::string(file.substr(6)), {}});
    jobs.push_back({"trackmenu.ogg", {}});
    jobs.push_back({"track01_48kbps.ogg", {}});

    // Each file is independent, so they are made in parallel; the result does not depend on order.
    unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    // The core count may be reported as 0 when unknown; the clamp turns that into one worker.
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w)
        threads.emplace_back([&jobs, w, workers] {
            // Workers stride through the list: of four, worker 1 takes jobs 1, 5, 9 and so on. No
            // two touch the same job and the vector is not resized meanwhile, so no lock is
            // needed. The serial comes from the index, not the thread, so the number of cores does
            // not affect the output.
            for (std::size_t i = w; i < jobs.size(); i += workers)
                jobs[i].bytes = EncodeNamed(jobs[i].name, static_cast<int>(i) + 1);
        });
    for (std::thread& t : threads) t.join();

    std::string table;
    for (const Job& job : jobs) {
        // One missing sound stops everything. Files written before it stay in the folder, but
        // sounds.ini is not written.
        if (job.bytes.empty()) return false;
        if (WriteFileAtomically(dataFolder / "Sound" / job.name, job.bytes.data(), job.bytes.size()) != FileResult::Ok)
            return false;
        // Music tracks are left out of the table. An entry looks like amb_one.ogg 70, closed by a
        // carriage return and a line feed.
        if (!job.name.starts_with("track")) table += job.name + " " + std::to_string(TablePercent(job.name)) + "\r\n";
    }
    // Written last, so a new table appears only once all the sounds have been stored.
    return WriteFileAtomically(dataFolder / "sounds.ini", reinterpret_cast<const std::uint8_t*>(table.data()),
                               table.size()) == FileResult::Ok;
}

}  // namespace bw::content
