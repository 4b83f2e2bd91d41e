#include "render/text_drawing.h"

namespace bw {

namespace {

enum class GlyphColour { Vertex, Shadow };

// One draw of object's glyphs with the world transform given (nullptr: as set on the device).
// Vertex: the glyphs in their vertices' colour (the highlight colour flat, shaped only by the
// glyphs' alpha). Shadow: the glyphs in kTextShadowColour, as opaque as the text itself.
void DrawGlyphs(Device& d, const TextObject& object, const Mat4* world, bool additive, GlyphColour colour) {
    d.SetStageState(0, StageState::MipFilter, static_cast<std::uint32_t>(TextureFilter::None));
    d.SetRenderState(RenderState::Lighting, 0);
    d.SetRenderState(RenderState::DiffuseMaterialSource, static_cast<std::uint32_t>(MaterialSource::Color1));
    d.SetRenderState(RenderState::SrcBlend, static_cast<std::uint32_t>(BlendFactor::SrcAlpha));
    d.SetRenderState(RenderState::DestBlend, static_cast<std::uint32_t>(additive ? BlendFactor::One : BlendFactor::InvSrcAlpha));
    if (colour == GlyphColour::Shadow) {
        d.SetRenderState(RenderState::TextureFactor, kTextShadowColour);
        SetColorStage(d, 0, TextureOp::SelectArg1, TextureArg::TFactor, TextureArg::Diffuse);
    } else if (object.colour == kHighlightColour) {
        SetColorStage(d, 0, TextureOp::SelectArg2, TextureArg::Texture, TextureArg::Diffuse);
    } else {
        SetColorStage(d, 0, TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse);
    }
    SetAlphaStage(d, 0, TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse);
    d.SetRenderState(RenderState::ZEnable, 0);
    d.SetRenderState(RenderState::AlphaBlendEnable, 1);
    d.SetRenderState(RenderState::AlphaTestEnable, 1);
    if (world) d.SetTransform(TransformState::World, *world);
    d.SetRenderState(RenderState::CullMode, static_cast<std::uint32_t>(CullMode::None));
    d.SetVertexFormat(Fvf::ColoredTextured);
    d.SetStreamSource(object.vertexBuffer.get(), sizeof(TextVertex));
    d.SetTexture(0, object.texture);
    d.DrawPrimitive(PrimitiveType::TriangleList, 0, static_cast<std::uint32_t>(object.triangleCount));
    d.SetRenderState(RenderState::CullMode, static_cast<std::uint32_t>(CullMode::Clockwise));
    d.SetRenderState(RenderState::Lighting, 1);
    d.SetRenderState(RenderState::DiffuseMaterialSource, static_cast<std::uint32_t>(MaterialSource::Material));
    d.SetRenderState(RenderState::ZEnable, 1);
    d.SetRenderState(RenderState::AlphaBlendEnable, 0);
    d.SetStageState(0, StageState::MipFilter, static_cast<std::uint32_t>(TextureFilter::Linear));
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
