// Until the audio device exists, effects are only recorded.
#include "audio/effects.h"

#include "platform/files.h"

namespace bw {

namespace {
SoundLog* soundLog = nullptr;
}

int SoundLog::Count(std::string_view file) const {
    int n = 0;
    for (const Entry& e : entries) n += EqualsIgnoreCase(e.file, file) ? 1 : 0;
    return n;
}

SoundLog* SetSoundLog(SoundLog* log) {
    SoundLog* previous = soundLog;
    soundLog = log;
    return previous;
}

bool PlaySound(std::string_view file, float volume) {
    if (soundLog) soundLog->entries.push_back({std::string(file), volume});
    return false;
}

}  // namespace bw
