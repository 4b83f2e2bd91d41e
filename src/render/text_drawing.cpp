#include "render/text_drawing.h"

#include "render/draw_states.h"

namespace bw {

namespace {

enum class GlyphColour { Vertex, Shadow };

// Unlit glyphs coloured by their vertices over everything, alpha-tested and blended; the three
// kinds differ in where the colour comes from. The glyph atlases have no mip levels.
constexpr DrawState kGlyphs = kNoMipmaps.Lighting(false)
                                  .DiffuseFrom(MaterialSource::Color1)
                                  .With(kBlended)
                                  .Alpha(0, TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse)
                                  .ZTest(false)
                                  .AlphaTest(true)
                                  .Cull(CullMode::None);
constexpr DrawState kShadowGlyphs =
    kGlyphs.TextureFactor(kTextShadowColour).Colour(0, TextureOp::SelectArg1, TextureArg::TFactor, TextureArg::Diffuse);
constexpr DrawState kFlatGlyphs = kGlyphs.Colour(0, TextureOp::SelectArg2, TextureArg::Texture, TextureArg::Diffuse);
constexpr DrawState kTintedGlyphs = kGlyphs.With(kModulateTexture);
// What a text draw puts back.
constexpr DrawState kAfterText = kMipmaps.Cull(CullMode::Clockwise)
                                     .Lighting(true)
                                     .DiffuseFrom(MaterialSource::Material)
                                     .ZTest(true)
                                     .Blending(false);

// One draw of object's glyphs with the world transform given (nullptr: as set on the device).
// Vertex: the glyphs in their vertices' colour (the highlight colour flat, shaped only by the
// glyphs' alpha). Shadow: the glyphs in kTextShadowColour, as opaque as the text itself.
void DrawGlyphs(Device& d, const TextObject& object, const Mat4* world, bool additive, GlyphColour colour) {
    const DrawState& glyphs = colour == GlyphColour::Shadow          ? kShadowGlyphs
                              : object.colour == kHighlightColour ? kFlatGlyphs
                                                                  : kTintedGlyphs;
    d.Apply(additive ? glyphs.BlendFactors(BlendFactor::SrcAlpha, BlendFactor::One) : glyphs);
    if (world) d.SetTransform(TransformState::World, *world);
    d.SetVertexFormat(Fvf::ColoredTextured);
    d.SetStreamSource(object.vertexBuffer.get(), sizeof(TextVertex));
    d.SetTexture(0, object.texture);
    d.DrawPrimitive(PrimitiveType::TriangleList, 0, static_cast<std::uint32_t>(object.triangleCount));
    d.Apply(kAfterText);
}

Mat4 TextWorld(const TextObject& object, float dx, float dy, float dz) {
    return MatrixRotationX(object.rotationX) * MatrixTranslation(object.x + dx, object.y + dy, object.z + dz);
}

}  // namespace

void DrawText(Device& d, const TextObject& object, float dx, float dy, float dz, bool additive, bool keepTransform) {
    if (!object.vertexBuffer) return;
    const Mat4 world = TextWorld(object, dx, dy, dz);
    DrawGlyphs(d, object, keepTransform ? nullptr : &world, additive, GlyphColour::Vertex);
}

void DrawTextShadowed(Device& d, const TextObject& object, float dx, float dy, float dz, bool keepTransform) {
    if (!object.vertexBuffer) return;
    const Mat4 world = keepTransform ? d.GetTransform(TransformState::World) : TextWorld(object, dx, dy, dz);
    // Down and to the right in the text's own plane, by a fixed share of a glyph pixel.
    const float offset = kTextShadowPixels * object.size;
    const Mat4 shadow = MatrixTranslation(offset, -offset, 0) * world;
    DrawGlyphs(d, object, &shadow, false, GlyphColour::Shadow);
    DrawGlyphs(d, object, &world, false, GlyphColour::Vertex);
}

}  // namespace bw
