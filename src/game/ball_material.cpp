/*
 * Turns a ball's colour code into what the device needs to draw it: a lit material and a decal
 * texture. EntryOf picks the table row, from the current chapter for the first colours and from
 * fixed rows for the rest; BallMaterial scales that row by the flow's brightness, BallDecalName
 * chooses pattern or symbol, and SetBallMaterial hands both to the device. The tables are
 * constant, so the state kept between calls is BallMaterialState: the symbols switch and the
 * decals resolved so far. Those pointers are dropped when the resource cache releases its textures
 * and are looked up again on the next use.
 */
#include "game/ball_material.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "game/game_flow.h"
#include "game/level_scene.h"
#include "platform/clock.h"
#include "resources/resource_cache.h"

namespace bw {

// The decals: within a chapter every colour a level uses carries a pattern of its own, so that
// balls tell apart by pattern where their colours come close.
// clang-format off
const BallPaletteEntry ballPalette[kBallChapters][kPaletteColours] = {
    {
        {{190, 0, 0},    {250, 165, 140}, {250, 250, 240}, "Decal01.dds", "particleRed.dds"},
        {{20, 100, 50},  {160, 230, 100}, {230, 150, 120}, "Decal02.dds", "particleGreen.dds"},
        {{20, 80, 170},  {80, 180, 220},  {250, 250, 240}, "Decal03.dds", "particle.dds"},
        {{200, 135, 30}, {155, 150, 50},  {250, 250, 240}, "Decal04.dds", "particleYellow.dds"},
        {{250, 110, 150},{250, 180, 140}, {150, 250, 140}, "Decal01.dds", "particle.dds"},
        {{250, 110, 150},{250, 180, 140}, {150, 250, 140}, "Decal01.dds", "particle.dds"},
    },
    {
        {{230, 100, 130},{220, 120, 80},  {250, 250, 140}, "Decal01.dds", "particlePink.dds"},
        {{150, 130, 100},{130, 100, 60},  {250, 250, 140}, "Decal02.dds", "particleYellow.dds"},
        {{100, 90, 150}, {130, 90, 80},   {250, 250, 140}, "Decal03.dds", "particleRed.dds"},
        {{80, 170, 210}, {0, 50, 60},     {250, 250, 140}, "Decal04.dds", "particle.dds"},
        {{250, 110, 150},{250, 180, 140}, {150, 250, 140}, "Decal02.dds", "particle.dds"},
        {{250, 110, 150},{250, 180, 140}, {150, 250, 140}, "Decal02.dds", "particle.dds"},
    },
    {
        {{30, 60, 40},   {170, 200, 90},  {230, 150, 120}, "Decal01.dds", "particleGreen.dds"},
        {{0, 60, 100},   {130, 210, 110}, {250, 250, 240}, "Decal02.dds", "particle.dds"},
        {{190, 10, 10},  {220, 185, 20},  {250, 250, 240}, "Decal03.dds", "particleYellow.dds"},
        {{50, 50, 50},   {150, 0, 90},    {150, 250, 140}, "Decal04.dds", "particleRed.dds"},
        {{50, 50, 50},   {200, 200, 190}, {150, 250, 140}, "Decal05.dds", "particle.dds"},
        {{250, 110, 150},{250, 180, 140}, {150, 250, 140}, "Decal06.dds", "particle.dds"},
    },
    {
        {{40, 70, 90},   {40, 120, 130},  {250, 250, 140}, "Decal01.dds", "particle.dds"},
        {{110, 90, 70},  {190, 160, 120}, {250, 250, 140}, "Decal02.dds", "particleRed.dds"},
        {{70, 50, 30},   {10, 170, 10},   {230, 150, 120}, "Decal05.dds", "particleGreen.dds"},
        {{50, 30, 30},   {170, 10, 10},   {230, 150, 120}, "Decal06.dds", "particleRed.dds"},
        {{190, 10, 10},  {220, 185, 20},  {250, 250, 240}, "Decal03.dds", "particleYellow.dds"},
        {{250, 110, 150},{250, 180, 140}, {150, 250, 140}, "Decal04.dds", "particle.dds"},
    },
    {
        {{70, 70, 70},   {200, 200, 190}, {250, 150, 140}, "Decal01.dds", "particle.dds"},
        {{130, 30, 30},  {190, 60, 70},   {250, 250, 140}, "Decal04.dds", "particleRed.dds"},
        {{150, 50, 10},  {115, 130, 60},  {250, 250, 110}, "Decal03.dds", "particleYellow.dds"},
        {{20, 20, 30},   {20, 20, 19},    {250, 150, 140}, "Decal02.dds", "particleRed.dds"},
        {{30, 80, 90},   {110, 150, 140}, {230, 150, 120}, "Decal06.dds", "particle.dds"},
        {{250, 110, 150},{250, 180, 140}, {150, 250, 140}, "Decal05.dds", "particle.dds"},
    },
    {
        {{100, 100, 130},{200, 200, 190}, {250, 250, 240}, "Decal04.dds", "particle.dds"},
        {{140, 50, 110}, {40, 50, 110},   {250, 250, 240}, "Decal03.dds", "particleRed.dds"},
        {{0, 130, 110},  {100, 210, 30},  {250, 250, 240}, "Decal02.dds", "particle.dds"},
        {{0, 100, 170},  {0, 100, 180},   {250, 250, 240}, "Decal01.dds", "particle.dds"},
        {{50, 50, 50},   {130, 110, 110}, {250, 250, 240}, "Decal05.dds", "particle.dds"},
        {{0, 140, 120},  {70, 140, 230},  {250, 250, 240}, "Decal06.dds", "particle.dds"},
    },
};

namespace {

// Colours 6…9: magenta, orange, cyan, pearl white, the same in every chapter. Their diffuse
// colours lie at least 75 (of 255) from every diffuse of the palette above, and their decals
// differ from those of the colours they come nearest to.
const BallPaletteEntry kExtraEntries[kExtraColours] = {
    {{150, 20, 130}, {235, 40, 200},  {250, 250, 240}, "Decal05.dds", "particlePink.dds"},
    {{210, 90, 0},   {255, 120, 0},   {250, 250, 240}, "Decal05.dds", "particleYellow.dds"},
    {{0, 150, 150},  {0, 235, 235},   {250, 250, 240}, "Decal05.dds", "particle.dds"},
    {{170, 170, 180},{250, 250, 255}, {250, 250, 250}, "Decal03.dds", "particle.dds"},
};

const BallPaletteEntry kBombEntry = {{230, 230, 230}, {225, 215, 260}, {255, 255, 255}, "BombTexMap.dds", "particle.dds"};
// The ambient given here does not reach the device, because BallMaterial replaces all three
// channels with the running joker colours. With a black diffuse, the changing ambient gives the
// ball its colour.
const BallPaletteEntry kJokerEntry = {{0, 0, 0}, {120, 120, 220}, {255, 255, 255}, "DecalJoker.dds", "particle.dds"};
const BallPaletteEntry kNeutralEntry = {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, "", "particle.dds"};
// clang-format on

constexpr const char* kDecalNames[] = {
    "Decal01.dds",  "Decal02.dds",    "Decal03.dds",    "Decal04.dds",  "Decal05.dds",  "Decal06.dds",
    "BombTexMap.dds", "DecalJoker.dds", "Symbol00.dds", "Symbol01.dds", "Symbol02.dds", "Symbol03.dds",
    "Symbol04.dds", "Symbol05.dds",   "Symbol06.dds",   "Symbol07.dds", "Symbol08.dds", "Symbol09.dds",
    "PusherM.dds",  "Puz.dds"};
// Depends on the order of kDecalNames: six decals, the bomb and the joker take indices 0 to 7, so
// Symbol00 is at 8 and colour 9 finds Symbol09 at 17. Inserting a name before the symbols means
// changing this number too.
constexpr int kFirstSymbol = 8;  // kDecalNames[kFirstSymbol + colour] is colour's symbol
constexpr int kSymbolColours = kPaletteColours + kExtraColours;

// The darkest a ball with a symbol may be: its brightest diffuse component is raised to this by
// adding grey, so a near-black symbol still stands out on it.
constexpr std::int32_t kSymbolFloor = 96;
// An index into kDecalNames is also the index of the slot in decals, so a longer name list would
// write past the array.
static_assert(std::size(kDecalNames) <= std::tuple_size_v<decltype(BallMaterialState::decals)>);

// The decal named `name`, resolved once into state; a texture that cannot be loaded is asked for
// again next time, as the cache does.
Texture* Decal(BallMaterialState& state, const char* name) {
    // An empty name means a ball without a decal; the cache is not asked.
    if (!name[0]) return nullptr;
    for (std::size_t i = 0; i < std::size(kDecalNames); ++i) {
        if (std::strcmp(kDecalNames[i], name) != 0) continue;
        // A reference, so that the assignment below fills the slot in state itself.
        Texture*& slot = state.decals[i];
        if (!slot) {
            // Registered before the pointer is stored, so no decal is held without a way to forget
            // it. The callback refers to state by address and empties all slots at once, which is
            // why the destructor has to withdraw it.
            ForgetOnRelease(&state, [&state] { state.decals = {}; });
            slot = GetTexture(name);
        }
        return slot;
    }
    // Names outside the table work too, but are not remembered here: each call goes to the cache.
    return GetTexture(name);
}

}  // namespace

Texture* BallTexture(BallMaterialState& state, const char* name) { return Decal(state, name); }

namespace {

// The result refers to a constant table and stays valid. The range tests come before any indexing,
// so negative and unknown codes fall through to the switch and end at the neutral white entry.
const BallPaletteEntry& EntryOf(const GameFlow& flow, std::int32_t colour) {
    if (colour >= 0 && colour < kPaletteColours) return ballPalette[CurrentBallChapter(flow)][colour];
    if (colour >= kPaletteColours && colour < kPaletteColours + kExtraColours) return kExtraEntries[colour - kPaletteColours];
    switch (colour) {
        case BallMaterialCode::Bomb: return kBombEntry;
        case BallMaterialCode::Joker: return kJokerEntry;
        default: return kNeutralEntry;
    }
}

// One joker ambient channel: runs 0 → 200 → 0 once a second; integer arithmetic throughout.
std::int32_t JokerChannel(std::uint32_t tick, std::uint32_t offset) {
    // Counts in half milliseconds, so a period is 2000 units; doubling in 64 bits keeps a large
    // tick from overflowing. The cast to signed comes before the subtraction, which may go below
    // zero. Tick 250 with offset 0 gives 500 / 10 - 100 = -50, returned as 100.
    const std::int64_t v = static_cast<std::int64_t>((2ull * tick + offset) % 2000ull) / 10 - 100;
    return static_cast<std::int32_t>(2 * (v < 0 ? -v : v));
}

}  // namespace


// The registered callback holds a reference to this object and must not outlive it.
BallMaterialState::~BallMaterialState() { StopForgetting(this); }

// Takes over just the symbols switch. The decals are emptied, not moved, and are resolved again on
// demand, so each object's slots stay tied to the callback registered under its own address.
BallMaterialState& BallMaterialState::operator=(BallMaterialState&& other) noexcept {
    decals = {};
    symbols = other.symbols;
    return *this;
}

// Ten levels share a chapter: level 37 gives 3. The clamp keeps the result a valid row of
// ballPalette for negative levels and for those beyond the last chapter.
int BallChapterOfLevel(int level) { return std::clamp(level / 10, 0, kBallChapters - 1); }

// Without a current scene the first chapter applies, so materials can be asked for outside a
// level.
int CurrentBallChapter(const GameFlow& flow) {
    return flow.currentScene ? BallChapterOfLevel(flow.currentScene->level) : 0;
}

Material BallMaterial(const GameFlow& flow, std::int32_t colour, float alpha, bool symbols) {
    const BallPaletteEntry& e = EntryOf(flow, colour);
    const bool ordinary = colour >= 0 && colour < kPaletteColours + kExtraColours;
    std::int32_t diffuse[3] = {e.diffuse[0], e.diffuse[1], e.diffuse[2]};
    if (symbols && ordinary) {
        // The same amount goes onto all three components, which keeps their differences: {50, 30,
        // 30} has a lift of 46 and becomes {96, 76, 76}. A brighter colour gives a lift of zero or
        // less and is left alone.
        const std::int32_t lift = kSymbolFloor - std::max({diffuse[0], diffuse[1], diffuse[2]});
        if (lift > 0)
            for (std::int32_t& c : diffuse) c += lift;
    }
    // Ordinary balls never fade below 0.53, so a flow brightness of 0.2 still draws them at 0.53.
    // Bombs, jokers and neutral balls follow the flow's value all the way down.
    const float b = ordinary ? std::max(0.53f, flow.ballBrightness) : flow.ballBrightness;
    std::int32_t ambient[3] = {e.ambient[0], e.ambient[1], e.ambient[2]};
    if (colour == BallMaterialCode::Joker) {
        // Read once, so that the three channels keep their fixed distance of 300 ms from each
        // other. At tick 0 they are 40, 200 and 80.
        const std::uint32_t t = GetTickCount();
        ambient[0] = JokerChannel(t, 1200);
        ambient[1] = JokerChannel(t, 0);
        ambient[2] = JokerChannel(t, 600);
    }
    auto scaled = [&](const std::int32_t c[3], float k) {
        return ColorValue{static_cast<float>(c[0]) * k / 255.0f, static_cast<float>(c[1]) * k / 255.0f,
                          static_cast<float>(c[2]) * k / 255.0f, alpha};
    };
    Material m;
    m.diffuse = scaled(diffuse, b);
    m.ambient = scaled(ambient, b);
    // Highlights keep their full strength whatever the brightness.
    m.specular = scaled(e.specular, 1);
    m.emissive = {0, 0, 0, 0};
    m.power = 100;
    return m;
}

// Symbols replace the decals of ordinary colours alone; bomb and joker keep their own picture in
// either mode.
const char* BallDecalName(const GameFlow& flow, std::int32_t colour, bool symbols) {
    if (symbols && colour >= 0 && colour < kSymbolColours) return kDecalNames[kFirstSymbol + colour];
    return EntryOf(flow, colour).decal;
}

void SetBallMaterial(BallMaterialState& state, const GameFlow& flow, Device& device, std::int32_t colour, float alpha,
                     int stage) {
    device.SetMaterial(BallMaterial(flow, colour, alpha, state.symbols));
    // A stage out of range sets the material and leaves the textures as they are. In range, a ball
    // without a decal sets a null texture, so the previous ball's pattern does not stay on it.
    if (stage >= 0 && stage < kStageCount) device.SetTexture(stage, Decal(state, BallDecalName(flow, colour, state.symbols)));
}

const char* BallParticleTexture(const GameFlow& flow, std::int32_t colour) {
    if (colour >= 0 && colour < kPaletteColours) return ballPalette[CurrentBallChapter(flow)][colour].particles;
    return "Particle.dds";
}

}  // namespace bw
