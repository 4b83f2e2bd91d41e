// Draw states: what a state names, what applying it sends to the backend, and putting back what
// a pass changed.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/draw_state.h"
#include "platform/null_device.h"
#include "render/draw_states.h"
#include "render/render_device.h"

namespace bw {
namespace {

// A null device that logs every state change reaching its backend.
class StateLog final : public NullDevice {
public:
    // Render and stage states share one record, so a single list keeps the order in which the two
    // kinds were sent. The defaulted comparison lets a test compare whole lists.
    struct Sent {
        int stage;  // −1 for a render state
        int state;
        std::uint32_t value;
        bool operator==(const Sent&) const = default;
    };
    std::vector<Sent> sent;

protected:
    // The overrides record and do nothing more. Reading a state back still works, because the
    // device keeps its cached values apart from what these functions do.
    void ApplyRenderState(RenderState s, std::uint32_t v) override { sent.push_back({-1, static_cast<int>(s), v}); }
    void ApplyStageState(int stage, StageState s, std::uint32_t v) override { sent.push_back({stage, static_cast<int>(s), v}); }
};

StateLog::Sent R(RenderState s, std::uint32_t v) { return {-1, static_cast<int>(s), v}; }
// Lets the expected lists name enum values directly. A value that is already a std::uint32_t picks
// the plain overload above, and that is where this one forwards to.
template <typename E>
StateLog::Sent R(RenderState s, E v) { return R(s, static_cast<std::uint32_t>(v)); }
StateLog::Sent S(int stage, StageState s, std::uint32_t v) { return {stage, static_cast<int>(s), v}; }
template <typename E>
StateLog::Sent S(int stage, StageState s, E v) { return S(stage, s, static_cast<std::uint32_t>(v)); }

// Every render and stage state of the device, in enum order.
std::vector<std::uint32_t> AllStates(const Device& d) {
    // The order is the same on each call, so two snapshots can be compared index by index.
    std::vector<std::uint32_t> all;
    for (int i = 0; i < static_cast<int>(RenderState::Count); ++i) all.push_back(d.GetRenderState(static_cast<RenderState>(i)));
    for (int stage = 0; stage < kStageCount; ++stage)
        for (int i = 0; i < static_cast<int>(StageState::Count); ++i) all.push_back(d.GetStageState(stage, static_cast<StageState>(i)));
    return all;
}

TEST(DrawState, ApplySendsTheFieldsItNamesOnceAndLeavesTheRestAlone) {
    StateLog d;
    const auto before = AllStates(d);
    d.Apply(kBlended.ZWrite(false).With(kTextureColour));
    // The comparison includes the order. Depth write comes first although it was chained on after
    // kBlended, so the order of sending does not follow the order of building.
    const std::vector<StateLog::Sent> expected = {
        R(RenderState::ZWriteEnable, 0u),
        R(RenderState::AlphaBlendEnable, 1u),
        R(RenderState::SrcBlend, BlendFactor::SrcAlpha),
        R(RenderState::DestBlend, BlendFactor::InvSrcAlpha),
        S(0, StageState::ColorOp, TextureOp::SelectArg1),  // its first argument is already the texture
    };
    EXPECT_EQ(d.sent, expected);
    auto after = AllStates(d);
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i] ? 1 : 0;
    // Five states were sent and five cached values differ, so the log and the cache agree and no
    // other state moved.
    EXPECT_EQ(changed, 5) << "nothing it does not name changes";

    // The log and the counter are emptied so that they show the second Apply alone.
    d.sent.clear();
    d.ResetStats();
    d.Apply(kBlended.ZWrite(false).With(kTextureColour));
    EXPECT_TRUE(d.sent.empty()) << "the cache keeps an unchanged state from the backend";
    EXPECT_EQ(d.stats().stateChanges, 0u);
}

TEST(DrawState, CurrentPutsBackWhatAPassChanged) {
    StateLog d;
    SetFixedStates(d);
    // Starts from states that are not the device's defaults, with the alpha test on. Putting back
    // defaults instead of the earlier values would then fail the final comparison.
    d.Apply(kBlended.AlphaTest(CompareFunc::GreaterEqual, 16));
    const auto before = AllStates(d);
    const DrawState pass = kAdditive.With(kBothFaces)
                               .With(kModulateTextureAndAlpha)
                               .Colour(1, TextureOp::Add, TextureArg::Texture, TextureArg::Current)
                               .TexCoords(1, TexCoordSource::CameraSpaceNormal | 1)
                               .With(kNoMipmaps)
                               .AlphaTest(false)
                               .TextureFactor(0xFF102030);
    // Must come before the pass is applied: it reads the device's present values for the fields
    // that the pass names, and afterwards those would be the pass's own.
    const DrawState saved = d.Current(pass);
    for (int i = 0; i < static_cast<int>(RenderState::Count); ++i)
        EXPECT_EQ(saved.Sets(static_cast<RenderState>(i)), pass.Sets(static_cast<RenderState>(i))) << "render state " << i;
    d.Apply(pass);
    // Shows that the pass really changed something; without that, the last comparison would hold
    // even if putting back did nothing.
    EXPECT_NE(AllStates(d), before);
    d.Apply(saved);
    EXPECT_EQ(AllStates(d), before);
}

TEST(DrawState, BuildersNameOnlyTheirFields) {
    struct Case {
        const char* what;
        DrawState state;
        // The names must be listed as the loops below find them, render states first and then
        // stage by stage, in enum order. That is why the alpha reference stands before the
        // function although the builder takes them the other way round.
        std::vector<std::pair<int, int>> names;  // (stage or −1, state)
    };
    const auto rs = [](RenderState s) { return std::pair{-1, static_cast<int>(s)}; };
    const auto ss = [](int stage, StageState s) { return std::pair{stage, static_cast<int>(s)}; };
    const std::vector<Case> cases = {
        {"a colour op with one argument keeps the second", DrawState{}.Colour(1, TextureOp::Add, TextureArg::Texture),
         {ss(1, StageState::ColorOp), ss(1, StageState::ColorArg1)}},
        {"an alpha test with its function and reference", DrawState{}.AlphaTest(CompareFunc::Greater, 8),
         {rs(RenderState::AlphaTestEnable), rs(RenderState::AlphaRef), rs(RenderState::AlphaFunc)}},
        {"blend factors without switching blending", DrawState{}.BlendFactors(BlendFactor::One, BlendFactor::One),
         {rs(RenderState::SrcBlend), rs(RenderState::DestBlend)}},
        {"a stage outside the device's", DrawState{}.StageOff(kStageCount).ColourOp(-1, TextureOp::Add), {}},
        {"anisotropy with its degree", kAnisotropic, {ss(0, StageState::MinFilter), ss(0, StageState::MaxAnisotropy)}},
    };
    for (const Case& c : cases) {
        // Asks the state about each render and stage state there is, so a field named by mistake
        // turns up as an extra entry.
        std::vector<std::pair<int, int>> named;
        for (int i = 0; i < static_cast<int>(RenderState::Count); ++i)
            if (c.state.Sets(static_cast<RenderState>(i))) named.push_back({-1, i});
        for (int stage = 0; stage < kStageCount; ++stage)
            for (int i = 0; i < static_cast<int>(StageState::Count); ++i)
                if (c.state.Sets(stage, static_cast<StageState>(i))) named.push_back({stage, i});
        EXPECT_EQ(named, c.names) << c.what;
        // A state that names nothing must also report itself empty. The case with stages
        // kStageCount and −1, just outside both ends, relies on this: such calls leave the state
        // as it was.
        EXPECT_EQ(c.state.Empty(), c.names.empty()) << c.what;
    }
}

TEST(DrawState, WithTakesTheOtherStatesValuesOverItsOwn) {
    // The argument of With wins where both sides name a field: SrcBlend goes from SrcAlpha to One,
    // and DestBlend from InvSrcAlpha to One.
    const DrawState s = kBlended.With(kAdditive).With(kReversedWinding);
    EXPECT_EQ(s.Value(RenderState::SrcBlend), static_cast<std::uint32_t>(BlendFactor::One));
    EXPECT_EQ(s.Value(RenderState::DestBlend), static_cast<std::uint32_t>(BlendFactor::One));
    EXPECT_EQ(s.Value(RenderState::CullMode), static_cast<std::uint32_t>(CullMode::CounterClockwise));
    // Equality compares the named fields as well as their values. It holds here because kAdditive
    // names each field that kBlended does, so nothing of kBlended is left over.
    EXPECT_EQ(s, kAdditive.With(kReversedWinding));
    EXPECT_FALSE(s == kAdditive) << "a state that names one more field differs";
}

// The states set after the device is made are what the passes take as given; they go out as
// the calls they replace did.
TEST(DrawState, TheFixedStatesSendWhatTheDeviceNeedsAfterItIsMade) {
    StateLog d;
    // Runs on a new device, so the log holds just the states whose value differs from the one the
    // device starts with. A state set to its starting value is absent from the list.
    SetFixedStates(d);
    const std::vector<StateLog::Sent> expected = {
        R(RenderState::CullMode, CullMode::Clockwise),
        R(RenderState::Ambient, 0xFFBBBBBBu),
        R(RenderState::NormalizeNormals, 1u),
        R(RenderState::SpecularMaterialSource, MaterialSource::Material),
        S(0, StageState::MagFilter, TextureFilter::Linear),
        S(0, StageState::MinFilter, TextureFilter::Linear),
        S(0, StageState::MipFilter, TextureFilter::Linear),
        S(1, StageState::AddressW, TextureAddress::Clamp),
        S(1, StageState::MagFilter, TextureFilter::Linear),
        S(1, StageState::MinFilter, TextureFilter::Linear),
        S(1, StageState::MipFilter, TextureFilter::Linear),
    };  // lighting is on from the start
    // Order counts here too, so moving a call inside SetFixedStates can fail this check even when
    // the final states are the same.
    EXPECT_EQ(d.sent, expected);
}

}  // namespace
}  // namespace bw
