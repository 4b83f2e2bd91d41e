/*
 * Owns the two music tracks and the machine loop, and steers their gain, pitch and playback from
 * values passed in each frame. CreateMusic opens all three stopped; the update functions then
 * start them and refill their streams. References from Music() die with CloseMusic, and so with
 * CreateMusic, which closes first.
 */
#include "audio/music.h"

#include <memory>

#include "audio/audio_system.h"

namespace bw {

namespace {
// At musicVol 50 the menu track gets 0.15 and the level track 0.1.
float MenuGain(int musicVol) { return static_cast<float>(musicVol) * 0.3f / 100.0f; }
float LevelGain(int musicVol) { return static_cast<float>(musicVol) * 0.2f / 100.0f; }
}  // namespace

// The objects are made on first use, so the sound library holds no source before audio opens.
MusicState& Music() {
    std::unique_ptr<MusicState>& music = TheAudio().music;
    if (!music) music = std::make_unique<MusicState>();
    return *music;
}

bool CreateMusic(int musicVol) {
    CloseMusic();
    MusicState& m = Music();
    bool ok = true;
    // The &= does not short-circuit, so one missing file does not keep the later sounds from being
    // created.
    ok &= m.crusherLoop.Create(kCrusherLoop, true, true);
    m.crusherLoop.SetGain(0.9f);
    m.crusherLoop.Stop();
    ok &= m.menuTrack.Create(kMenuTrack, true, true);
    m.menuTrack.SetGain(MenuGain(musicVol));
    m.menuTrack.Stop();
    ok &= m.levelTrack.Create(kLevelTrack, true, true);
    m.levelTrack.SetGain(LevelGain(musicVol));
    m.levelTrack.Stop();
    m.created = true;
    return ok;
}

void CloseMusic() { TheAudio().music.reset(); }

void SetMusicVolume(int musicVol) {
    MusicState& m = Music();
    m.menuTrack.SetGain(MenuGain(musicVol));
    m.levelTrack.SetGain(LevelGain(musicVol));
}

void UpdateLevelMusic(const MusicInputs& in) {
    MusicState& m = Music();
    float s = in.slowTime < 0 ? 0 : in.slowTime;
    // With 5 s left the pitch is 0.5 and falls toward 0 as 4.5 s nears; just below 4.5 s it is
    // back at about 0.5 and climbs to 1 as SLOW runs out.
    m.levelTrack.SetPitch(s < 4.5f ? 1.0f - s / 9.0f : s - 4.5f);
    // With a window open and no STOP, the gain keeps its last value.
    if (in.stopTime > 0.01f) m.levelTrack.SetGain(0);
    else if (!in.windowOpen) m.levelTrack.SetGain(LevelGain(in.musicVol));
}

void UpdateMusicStreams(const MusicInputs& in) {
    MusicState& m = Music();
    mrSound& active = (in.windowOpen && in.frontEnd) ? m.menuTrack : m.levelTrack;
    if (!active.IsPlaying()) active.Play();
    active.UpdateStream();
}

mrSound* MachineLoop() {
    // Reads the pointer directly, because Music() would create the objects just by being asked.
    MusicState* m = TheAudio().music.get();
    return m && m->created ? &m->crusherLoop : nullptr;
}

void UpdateCrusherMachine(mrSound* machineSound, float activity) {
    if (!machineSound) return;
    if (activity >= 0.05f) {
        machineSound->SetGain(0.5f * activity);
        if (machineSound->IsPlaying()) machineSound->UpdateStream();
        else machineSound->Play();
    } else {
        machineSound->Stop();
    }
}

}  // namespace bw
