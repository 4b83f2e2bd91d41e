/*
 * Starts one-shot effects by name and keeps each one in a list until its source has stopped.
 * PlaySound logs the request, opens the sound, scales its gain by the volume table and plays it;
 * ReleaseFinishedSounds must then be called regularly, or finished effects pile up in the list.
 * The table, the list and the log pointer live in the process's one AudioSystem, whose recursive
 * lock lets one locked call make another. Ambient sounds take the same path, chosen by a random
 * draw.
 */
#include "audio/effects.h"

#include <cmath>
#include <utility>

#include "audio/audio_system.h"
#include "audio/sound.h"
#include "platform/files.h"
#include "platform/rand.h"

namespace bw {

namespace {

constexpr std::string_view kGameSounds[] = {
    "Sound\\Logo.ogg",          "Sound\\Bonus_Create.ogg",   "Sound\\Bonus_Slow.ogg",
    "Sound\\Bonus_Back.ogg",    "Sound\\Bonus_Stop.ogg",     "Sound\\Bonus_Blow.ogg",
    "Sound\\Bonus_Joker.ogg",   "Sound\\Bonus_Aim.ogg",      "Sound\\Bonus_Lost.ogg",
    "Sound\\Bonus_Bomb_Explode.ogg", "Sound\\Balls_Create.ogg", "Sound\\Balls_Explode_1.ogg",
    "Sound\\Balls_Explode_2.ogg", "Sound\\Balls_Explode_3.ogg", "Sound\\Balls_Explode_4.ogg",
    "Sound\\Balls_Hit_1.ogg",   "Sound\\Balls_Hit_2.ogg",    "Sound\\Balls_Hit_3.ogg",
    "Sound\\Balls_Hit_4.ogg",   "Sound\\Balls_Out.ogg",      "Sound\\Fish_In.ogg",
    "Sound\\Fish_Out.ogg",      "Sound\\Fish_Explode.ogg",   "Sound\\Second.ogg",
    "Sound\\Bomb_Timer.ogg",    "Sound\\Pusher_Acc.ogg",     "Sound\\Pusher_Explode.ogg",
    "Sound\\Pusher_Die.ogg",    "Sound\\Crusher_Eat.ogg",    "Sound\\Crusher_Work.ogg",
    "Sound\\Ship_Swap.ogg",     "Sound\\Ship_Throw.ogg",     "Sound\\Game_Life.ogg",
    "Sound\\Game_Win.ogg",      "Sound\\Game_Finish.ogg",    "Sound\\Game_End.ogg",
    "Sound\\Button_Click_01.ogg", "Sound\\Button_Click_02.ogg", "Sound\\Button_Click_03.ogg",
    "Sound\\Button_Click_04.ogg", "Sound\\Info_Show.ogg",     "Sound\\Info_Hide.ogg",
    "Sound\\Menu_Show.ogg",     "Sound\\Menu_Hide.ogg",      "Sound\\Level_Next.ogg",
    "Sound\\whirp_shot.ogg",    "Sound\\whirp_up.ogg",       "Sound\\whirp_down.ogg",
    "Sound\\amb_bubble.ogg",    "Sound\\amb_three.ogg",      "Sound\\amb_one.ogg",
    "Sound\\amb_vspl.ogg",
};

}  // namespace

// The member list is destroyed after this body, so it is already empty by then and has no effect
// left to delete.
EffectsState::~EffectsState() {
    while (sounds.PopFront()) {
    }
}

// Compares the whole name as it was requested, folder included, ignoring case.
int SoundLog::Count(std::string_view file) const {
    int n = 0;
    for (const Entry& e : entries) n += EqualsIgnoreCase(e.file, file) ? 1 : 0;
    return n;
}

// The log is not owned: whoever installs one must remove it before destroying it, since PlaySound
// writes through this pointer.
SoundLog* SetSoundLog(SoundLog* log) {
    const auto hold = LockAudio();
    return std::exchange(TheAudio().log, log);
}

const EffectsState& Effects() { return TheAudio().effects; }

bool PlaySound(std::string_view file, float volume) {
    AudioSystem& audio = TheAudio();
    const auto hold = LockAudio();
    // Logged before the file is opened, so requests that fail to play are counted too.
    if (audio.log) audio.log->entries.push_back({std::string(file), volume});
    auto* sound = new mrSound;
    // Listed before it is opened, so the list owns the sound from the start and a failed Create is
    // undone by Erase alone.
    audio.effects.sounds.PushBack(sound);
    if (!sound->Create(file, false, false)) {
        audio.effects.sounds.Erase(sound);
        return false;
    }
    // The table names effects without their "Sound\" folder.
    std::string_view bare = file.substr(file.size() < 6 ? file.size() : 6);
    // A table entry of 50 with volume 0.5 gives gain 50 × 0.5 / 100 = 0.25. Negative volumes
    // become 0, but those above 1 are not capped.
    int percent = SoundPercent(audio.effects.table, bare);
    if (volume < 0) volume = 0;
    sound->SetGain(static_cast<float>(percent) * volume / 100.0f);
    sound->Play();
    return true;
}

bool LoadSoundTable() {
    EffectsState& effects = TheAudio().effects;
    const auto hold = LockAudio();
    std::vector<std::uint8_t> bytes;
    if (ReadDataFile("sounds.ini", bytes) != FileResult::Ok) {
        // Drops the entries of an earlier load, so a failed reload does not leave old volumes in
        // force.
        effects.table = SoundTable{};
        return false;
    }
    ParseSoundTable(bytes, effects.table);
    return true;
}

void ReleaseFinishedSounds() {
    IntrusiveList<mrSound>& sounds = TheAudio().effects.sounds;
    const auto hold = LockAudio();
    for (auto it = sounds.begin(); it != sounds.end(); ++it)
        if ((*it)->State() == SourceState::Stopped) sounds.Erase(it);  // stops and deletes its source
}

int PlayingSoundCount() {
    const auto hold = LockAudio();
    return TheAudio().effects.sounds.Count();
}

void ResetEffects() {
    EffectsState& effects = TheAudio().effects;
    const auto hold = LockAudio();
    effects.sounds.Clear();
    effects.table = SoundTable{};
}

// The listener scales music as well: soundVol 50 halves the menu track's gain from 0.3 to 0.15 at
// full music volume.
void SetSoundVolume(int soundVol) { Audio().SetListenerGain(static_cast<float>(soundVol) / 100.0f); }

std::string_view AmbientSoundFor(int r) {
    float fraction = static_cast<float>(r) / 32768.0f;
    // The cast cuts toward zero: r = 1216 gives -1113.28, hence -1113 and the bubble sound, while
    // 1217 gives -1114 and silence. Neighbouring draws lie about 0.92 apart, and each of the six
    // cases is hit by exactly one r.
    switch (static_cast<int>(fraction * -30000.0f)) {
    case -1113:
    case -1131: return "Sound\\amb_bubble.ogg";
    case -1115: return "Sound\\amb_three.ogg";
    case -1117: return "Sound\\amb_one.ogg";
    case -1119:
    case -1153: return "Sound\\amb_vspl.ogg";
    default: return {};
    }
}

// Takes one number from random on every call, sound or not. The name is returned even if PlaySound
// fails.
std::string_view PlayAmbientSound(RandomGenerator& random) {
    std::string_view name = AmbientSoundFor(random.Next());
    if (!name.empty()) PlaySound(name, 1.0f);
    return name;
}

std::span<const std::string_view> GameSoundNames() { return kGameSounds; }

}  // namespace bw
