// The named draw states the game's passes share. Each names only what its kind of draw needs;
// a module's own variants live beside their pass, built from these.
#pragma once

#include "platform/draw_state.h"

namespace bw {

// Blending by the source's alpha: glass, fades, sprites, the panel and the menus.
inline constexpr DrawState kBlended = DrawState{}.Blend(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
// Light added to what is there, weighted by the source's alpha: glows, rays, jellies.
inline constexpr DrawState kGlow = DrawState{}.Blend(BlendFactor::SrcAlpha, BlendFactor::One);
// Light added whole: flames and flares.
inline constexpr DrawState kAdditive = DrawState{}.Blend(BlendFactor::One, BlendFactor::One);
// Blending off again; kBlendedOff also leaves the usual factors for the next pass that turns
// blending on by itself.
inline constexpr DrawState kOpaque = DrawState{}.Blending(false);
inline constexpr DrawState kBlendedOff = kBlended.Blending(false);

// Which faces show: those wound the usual way; those wound the other way (a mirrored model, or
// the far half of a see-through shape drawn before its near half); or both.
inline constexpr DrawState kUsualWinding = DrawState{}.Cull(CullMode::Clockwise);
inline constexpr DrawState kReversedWinding = DrawState{}.Cull(CullMode::CounterClockwise);
inline constexpr DrawState kBothFaces = DrawState{}.Cull(CullMode::None);

// Stage 0: the texture times the lit (or vertex) colour.
inline constexpr DrawState kModulateTexture = DrawState{}.Colour(0, TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse);
// Stage 0: colour and alpha both the texture's times the lit (or vertex) colour's.
inline constexpr DrawState kModulateTextureAndAlpha =
    kModulateTexture.Alpha(0, TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse);
// Stage 0: the texture's colour alone.
inline constexpr DrawState kTextureColour = DrawState{}.Colour(0, TextureOp::SelectArg1, TextureArg::Texture);
// Stage 0's alpha taken from the texture alone.
inline constexpr DrawState kTextureAlpha = DrawState{}.Alpha(0, TextureOp::SelectArg1, TextureArg::Texture);
// Stage 1 off, with its own UV set and no texture transform (what its other users expect).
inline constexpr DrawState kStageOneOff =
    DrawState{}.StageOff(1).TexCoords(1, 1).TexTransform(1, TextureTransform::Disable);

// Stage 0 from its full-size level alone (glyph atlases, canals, the map's trail), and back to
// blending between mip levels.
inline constexpr DrawState kNoMipmaps = DrawState{}.MipFilter(0, TextureFilter::None);
inline constexpr DrawState kMipmaps = DrawState{}.MipFilter(0, TextureFilter::Linear);

// Stage 0 minified anisotropically (where the device offers it: see Device::MaxAnisotropy), and
// back to linear.
inline constexpr DrawState kAnisotropic = DrawState{}.Anisotropic(0, 2);
inline constexpr DrawState kLinearMinify = DrawState{}.MinFilter(0, TextureFilter::Linear);

// The states set once after the device is made or reset, which the passes take as given:
// clockwise culling, the scene's ambient, lighting with normalised normals and the material's
// own specular colour, and trilinear filtering on the first two stages.
inline constexpr DrawState kFixedStates = DrawState{}
                                              .Cull(CullMode::Clockwise)
                                              .Ambient(0xFFBBBBBB)
                                              .Lighting(true)
                                              .NormalizeNormals(true)
                                              .SpecularFrom(MaterialSource::Material)
                                              .Filters(0, TextureFilter::Linear, TextureFilter::Linear, TextureFilter::Linear)
                                              .Filters(1, TextureFilter::Linear, TextureFilter::Linear, TextureFilter::Linear)
                                              .With(1, StageState::AddressW, static_cast<std::uint32_t>(TextureAddress::Clamp));

}  // namespace bw
