// A draw's fixed-function state as one value: the render states and texture-stage states a draw
// needs, set on the device with one call (Device::Apply).
//
// A DrawState names only the fields it sets; every other field keeps what the device holds, so
// a state for "blended" leaves the cull mode, the fog and the filters of the scene alone.
// States are built from each other by chaining, each step returning a new value:
//
//     constexpr DrawState kBlended = DrawState{}.Blend(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
//     device.Apply(kBlended.ZWrite(false));
//
// Everything is constexpr and fixed-size: named states are compile-time constants, and a state
// made at a draw (with a colour known only then) costs no allocation.
#pragma once

#include <array>
#include <cstdint>

#include "platform/device.h"

namespace bw {

// A field's value as the device stores it. At namespace scope, ahead of the class, so that the
// named states' constant initialisers can call it whichever compiler evaluates them.
namespace draw_field {
template <typename E>
constexpr std::uint32_t U(E e) { return static_cast<std::uint32_t>(e); }
constexpr std::uint32_t U(bool on) { return on ? 1u : 0u; }
}  // namespace draw_field

class DrawState {
public:
    static constexpr std::size_t kRenderCount = static_cast<std::size_t>(RenderState::Count);
    static constexpr std::size_t kStageStateCount = static_cast<std::size_t>(StageState::Count);

    // --- render states ---
    constexpr DrawState ZTest(bool on) const { return With(RenderState::ZEnable, draw_field::U(on)); }
    constexpr DrawState ZWrite(bool on) const { return With(RenderState::ZWriteEnable, draw_field::U(on)); }
    // Blending on with its two factors.
    constexpr DrawState Blend(BlendFactor src, BlendFactor dest) const {
        return With(RenderState::AlphaBlendEnable, 1u).BlendFactors(src, dest);
    }
    // The blend factors alone, for a pass that switches blending on or off by itself.
    constexpr DrawState BlendFactors(BlendFactor src, BlendFactor dest) const {
        return With(RenderState::SrcBlend, draw_field::U(src)).With(RenderState::DestBlend, draw_field::U(dest));
    }
    constexpr DrawState Blending(bool on) const { return With(RenderState::AlphaBlendEnable, draw_field::U(on)); }
    constexpr DrawState AlphaTest(bool on) const { return With(RenderState::AlphaTestEnable, draw_field::U(on)); }
    // Alpha test on: a pixel is kept when func(its alpha, ref) holds.
    constexpr DrawState AlphaTest(CompareFunc func, std::uint32_t ref) const {
        return AlphaTest(true).With(RenderState::AlphaFunc, draw_field::U(func)).With(RenderState::AlphaRef, ref);
    }
    constexpr DrawState AlphaRef(std::uint32_t ref) const { return With(RenderState::AlphaRef, ref); }
    constexpr DrawState Cull(CullMode mode) const { return With(RenderState::CullMode, draw_field::U(mode)); }
    constexpr DrawState Lighting(bool on) const { return With(RenderState::Lighting, draw_field::U(on)); }
    constexpr DrawState Ambient(Color colour) const { return With(RenderState::Ambient, colour); }
    constexpr DrawState Specular(bool on) const { return With(RenderState::SpecularEnable, draw_field::U(on)); }
    constexpr DrawState DiffuseFrom(MaterialSource source) const {
        return With(RenderState::DiffuseMaterialSource, draw_field::U(source));
    }
    constexpr DrawState AmbientFrom(MaterialSource source) const {
        return With(RenderState::AmbientMaterialSource, draw_field::U(source));
    }
    constexpr DrawState SpecularFrom(MaterialSource source) const {
        return With(RenderState::SpecularMaterialSource, draw_field::U(source));
    }
    constexpr DrawState NormalizeNormals(bool on) const {
        return With(RenderState::NormalizeNormals, draw_field::U(on));
    }
    constexpr DrawState TextureFactor(Color colour) const { return With(RenderState::TextureFactor, colour); }
    constexpr DrawState Fog(bool on) const { return With(RenderState::FogEnable, draw_field::U(on)); }

    // --- texture stages (a stage outside 0…kStageCount−1 is ignored, as the device does) ---
    // The colour operation with both arguments, or with the first only (the second kept).
    constexpr DrawState Colour(int stage, TextureOp op, std::uint32_t arg1, std::uint32_t arg2) const {
        return Colour(stage, op, arg1).With(stage, StageState::ColorArg2, arg2);
    }
    constexpr DrawState Colour(int stage, TextureOp op, std::uint32_t arg1) const {
        return ColourOp(stage, op).With(stage, StageState::ColorArg1, arg1);
    }
    constexpr DrawState ColourOp(int stage, TextureOp op) const {
        return With(stage, StageState::ColorOp, draw_field::U(op));
    }
    constexpr DrawState Alpha(int stage, TextureOp op, std::uint32_t arg1, std::uint32_t arg2) const {
        return Alpha(stage, op, arg1).With(stage, StageState::AlphaArg2, arg2);
    }
    constexpr DrawState Alpha(int stage, TextureOp op, std::uint32_t arg1) const {
        return AlphaOp(stage, op).With(stage, StageState::AlphaArg1, arg1);
    }
    constexpr DrawState AlphaOp(int stage, TextureOp op) const {
        return With(stage, StageState::AlphaOp, draw_field::U(op));
    }
    // Colour and alpha both off: the stage and every stage after it do nothing.
    constexpr DrawState StageOff(int stage) const {
        return ColourOp(stage, TextureOp::Disable).AlphaOp(stage, TextureOp::Disable);
    }
    // A model UV set index, optionally OR-ed with a generated source (TexCoordSource).
    constexpr DrawState TexCoords(int stage, std::uint32_t source) const {
        return With(stage, StageState::TexCoordIndex, source);
    }
    constexpr DrawState TexTransform(int stage, std::uint32_t flags) const {
        return With(stage, StageState::TextureTransformFlags, flags);
    }
    constexpr DrawState Address(int stage, TextureAddress u, TextureAddress v) const {
        return With(stage, StageState::AddressU, draw_field::U(u)).With(stage, StageState::AddressV, draw_field::U(v));
    }
    constexpr DrawState Border(int stage, Color colour) const { return With(stage, StageState::BorderColor, colour); }
    constexpr DrawState Filters(int stage, TextureFilter mag, TextureFilter min, TextureFilter mip) const {
        return MagFilter(stage, mag).MinFilter(stage, min).MipFilter(stage, mip);
    }
    constexpr DrawState MagFilter(int stage, TextureFilter f) const {
        return With(stage, StageState::MagFilter, draw_field::U(f));
    }
    constexpr DrawState MinFilter(int stage, TextureFilter f) const {
        return With(stage, StageState::MinFilter, draw_field::U(f));
    }
    constexpr DrawState MipFilter(int stage, TextureFilter f) const {
        return With(stage, StageState::MipFilter, draw_field::U(f));
    }
    // Anisotropic minification of the given degree.
    constexpr DrawState Anisotropic(int stage, std::uint32_t degree) const {
        return MinFilter(stage, TextureFilter::Anisotropic).With(stage, StageState::MaxAnisotropy, degree);
    }

    // --- any single field, and whole states ---
    constexpr DrawState With(RenderState state, std::uint32_t value) const {
        DrawState s = *this;
        const auto i = static_cast<std::size_t>(state);
        if (i >= kRenderCount) return s;
        s.render_[i] = value;
        s.renderSet_ |= std::uint32_t{1} << i;
        return s;
    }
    constexpr DrawState With(int stage, StageState state, std::uint32_t value) const {
        DrawState s = *this;
        const auto i = static_cast<std::size_t>(state);
        if (stage < 0 || stage >= kStageCount || i >= kStageStateCount) return s;
        const auto k = static_cast<std::size_t>(stage);
        s.stage_[k][i] = value;
        s.stageSet_[k] = static_cast<std::uint16_t>(s.stageSet_[k] | (1u << i));
        return s;
    }
    // This state with every field that `over` sets taken from it.
    constexpr DrawState With(const DrawState& over) const {
        DrawState s = *this;
        for (std::size_t i = 0; i < kRenderCount; ++i) {
            const auto rs = static_cast<RenderState>(i);
            if (over.Sets(rs)) s = s.With(rs, over.Value(rs));
        }
        for (int k = 0; k < kStageCount; ++k)
            for (std::size_t i = 0; i < kStageStateCount; ++i) {
                const auto ss = static_cast<StageState>(i);
                if (over.Sets(k, ss)) s = s.With(k, ss, over.Value(k, ss));
            }
        return s;
    }

    // --- what it holds ---
    constexpr bool Sets(RenderState state) const {
        const auto i = static_cast<std::size_t>(state);
        return i < kRenderCount && (renderSet_ & (std::uint32_t{1} << i)) != 0;
    }
    constexpr bool Sets(int stage, StageState state) const {
        const auto i = static_cast<std::size_t>(state);
        return stage >= 0 && stage < kStageCount && i < kStageStateCount &&
               (stageSet_[static_cast<std::size_t>(stage)] & (1u << i)) != 0;
    }
    // The value set for a field; meaningful only where Sets is true.
    constexpr std::uint32_t Value(RenderState state) const {
        return Sets(state) ? render_[static_cast<std::size_t>(state)] : 0;
    }
    constexpr std::uint32_t Value(int stage, StageState state) const {
        return Sets(stage, state) ? stage_[static_cast<std::size_t>(stage)][static_cast<std::size_t>(state)] : 0;
    }
    constexpr bool Empty() const {
        if (renderSet_) return false;
        for (std::uint16_t m : stageSet_)
            if (m) return false;
        return true;
    }

    // Equal when both name the same fields with the same values (an unnamed field is always 0).
    friend constexpr bool operator==(const DrawState&, const DrawState&) = default;

private:
    static_assert(kRenderCount <= 32 && kStageStateCount <= 16, "the field masks hold one bit per state");
    std::array<std::uint32_t, kRenderCount> render_{};
    std::uint32_t renderSet_ = 0;  // bit i: render_[i] is set
    std::array<std::array<std::uint32_t, kStageStateCount>, kStageCount> stage_{};
    std::array<std::uint16_t, kStageCount> stageSet_{};
};

}  // namespace bw
