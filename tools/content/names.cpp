/*
 * Supplies four fixed lists of names that the data folder is held against: models with their frame
 * counts, textures, fonts and data files. Each function builds its list once, in a function-local
 * static on the first call, and hands out a const reference to it, so callers can keep the
 * reference and no call order matters. Three lists are plain literals, while the texture list also
 * gets two numbered series from loops. Nothing here opens a file or compares anything.
 */
#include "names.h"

#include <cstdio>

namespace bw::content {

// With exact set, the frame count must match: UIProgress needs 101 frames, no more and no fewer.
// Without it the number is a floor, so BombBody passes with 11 frames or with 12.
const std::vector<RequiredModel>& RequiredModels() {
    static const std::vector<RequiredModel> table = {
        {"Ball", 1, false}, {"BallBlow", 2, false}, {"BallBlow01", 2, false}, {"Pusher", 1, false},
        {"PusherMotor", 1, false}, {"BombBody", 11, false}, {"BombLed", 16, true}, {"Bonus", 1, false},
        {"BonusAim", 1, false}, {"MegaRays", 1, false}, {"RaysWhirp", 1, false}, {"Ship", 1, false},
        {"ShipBody", 1, false}, {"ShipManip", 2, false}, {"ShipNext", 1, false}, {"ShipTail", 1, false},
        {"Crusher", 1, false}, {"CrusherDoors", 46, true}, {"CrusherRadar", 1, false}, {"CrusherFlame", 1, false},
        {"FishButterflyOrange", 2, false}, {"FishOrangeGreen", 2, false}, {"Krivetka", 2, false},
        {"FishWhiteBlue", 2, false}, {"FishSmall", 2, false}, {"FishBubble", 1, false},
        {"E6IcekillKilled", 62, false}, {"LogoDG", 1, false}, {"UI", 1, false}, {"UIProgress", 101, true},
        {"UIProgressExp", 101, true}, {"UIMenuBut", 1, false}, {"UICloseBut", 1, false}, {"UIMinBut", 1, false},
        {"UIWinBut", 1, false}, {"Window", 1, false}, {"Rotor", 1, false}, {"Info", 1, false}, {"Rotors", 1, false},
        {"Cursor", 2, false}, {"Picker", 1, false}, {"ProgressBody", 1, false}, {"ProgressBar", 100, true},
        {"MapSelEffect", 1, false}, {"MapButton", 1, false}, {"MapWindow", 1, false}, {"Tutor", 1, false},
        {"TutorWin", 1, false}, {"MiniMap", 1, false}, {"CheckPoint", 1, false}, {"Rock", 1, false},
        {"Flare", 1, false}, {"MenuButton", 1, false}, {"SmallButton", 1, false}, {"LeftButton", 1, false},
        {"RightButton", 1, false}, {"EditboxButton", 1, false},
    };
    return table;
}

const std::vector<std::string>& RequiredTextures() {
    // The lambda is called on the spot, so the loops run once, during the static's initialisation,
    // and the finished vector can be const.
    static const std::vector<std::string> table = [] {
        std::vector<std::string> t = {
            "BallShadow.dds", "BombTexMap.dds", "Bonus.dds", "BonusAim.dds", "BonusBack.dds", "BonusBomb.dds",
            "BonusEnv.dds", "BonusJoker.dds", "BonusMega.dds", "BonusSlow.dds", "BonusStop.dds", "Decal01.dds",
            "Decal02.dds", "Decal03.dds", "Decal04.dds", "Decal05.dds", "Decal06.dds", "DecalJoker.dds", "E6_Icekill.dds",
            "FishButterflyBlue.dds", "FishButterflyOrange.dds", "FishOrangeGreen.dds", "FishSmall1.dds",
            "FishSmall2.dds", "FishSmall3.dds", "FishSmall4.dds", "FishSmall5.dds", "FishWhiteBlue.dds",
            "FishWhitePink.dds", "Flare.dds", "Krivetka.dds", "Logo1.dds", "MegaRays.dds", "Particle.dds",
            "ParticleExplode.dds", "ParticleFire.dds", "ParticleFlare.dds", "ParticleGreen.dds", "ParticlePink.dds",
            "ParticleRed.dds", "ParticleYellow.dds", "PusherM.dds", "Puz.dds", "Ray1.dds", "ReflGem.dds",
            "ReflIce.dds", "Ripple.dds", "RippleM.dds", "Tracer.dds", "bite2.dds", "gui_1024.dds", "logo2.dds",
            "main_font.dds", "text_font.dds", "particle1.dds", "particleSand.dds", "rock.dds", "ru_fast.dds",
            "ru_fishes.dds", "ru_intro.dds", "ru_long.dds", "ru_short.dds", "ru_slow.dds",
            // What the game shows a player who asked for symbols on the balls.
            "ru_fast_symbols.dds", "ru_fishes_symbols.dds", "ru_intro_symbols.dds", "ru_long_symbols.dds",
            "ru_short_symbols.dds", "ru_slow_symbols.dds"};
        // Gives Symbol00.dds to Symbol09.dds, the names SymbolDecalName makes. The 10 repeats
        // kSymbolCount from symbols.h, so a change to one needs the other.
        for (int i = 0; i < 10; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "Symbol%02d.dds", i);
            t.push_back(name);
        }
        // One name for each of the 32 caustics frames that AddTextures writes, and both loops must
        // keep the same count and format. The two digits are printed separately: 7 gives
        // noise07.dds, 31 gives noise31.dds.
        for (int i = 0; i < 32; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "noise%d%d.dds", i / 10, i % 10);
            t.push_back(name);
        }
        return t;
    }();
    return table;
}

const std::vector<std::string>& RequiredFonts() {
    static const std::vector<std::string> table = {"main_font.gfd", "text_font.gfd", "term2.gfd"};
    return table;
}

const std::vector<std::string>& RequiredDataFiles() {
    // Unlike the bare texture and font names, these carry a folder. Each doubled backslash is one
    // character in the string, and outside Windows std::filesystem does not take it as a
    // separator.
    static const std::vector<std::string> table = {"Data\\levels.xml", "Data\\GUI.xml", "Data\\Settings.xml", "Levels\\Mini.a"};
    return table;
}

}  // namespace bw::content
