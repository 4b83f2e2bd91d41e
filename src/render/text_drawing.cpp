#include "render/text_drawing.h"

namespace bw {

void DrawText(Device& d, const TextObject& object, float dx, float dy, float dz, bool additive, bool keepTransform) {
    if (!object.vertexBuffer) return;
    d.SetStageState(0, StageState::MipFilter, static_cast<std::uint32_t>(TextureFilter::None));
    d.SetRenderState(RenderState::Lighting, 0);
    d.SetRenderState(RenderState::DiffuseMaterialSource, static_cast<std::uint32_t>(MaterialSource::Color1));
    d.SetRenderState(RenderState::SrcBlend, static_cast<std::uint32_t>(BlendFactor::SrcAlpha));
    d.SetRenderState(RenderState::DestBlend, static_cast<std::uint32_t>(additive ? BlendFactor::One : BlendFactor::InvSrcAlpha));
    // The highlight colour shows as the flat colour, shaped only by the glyphs' alpha.
    if (object.colour == kHighlightColour)
        SetColorStage(d, 0, TextureOp::SelectArg2, TextureArg::Texture,
                  TextureArg::Diffuse);
    else
        SetColorStage(d, 0, TextureOp::Modulate, TextureArg::Texture,
                  TextureArg::Diffuse);
    SetAlphaStage(d, 0, TextureOp::Modulate, TextureArg::Texture,
              TextureArg::Diffuse);
    d.SetRenderState(RenderState::ZEnable, 0);
    d.SetRenderState(RenderState::AlphaBlendEnable, 1);
    d.SetRenderState(RenderState::AlphaTestEnable, 1);
    if (!keepTransform)
        d.SetTransform(TransformState::World,
                       MatrixRotationX(object.rotationX) * MatrixTranslation(object.x + dx, object.y + dy, object.z + dz));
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

void DrawFloatingTexts(Device& d, const FloatingTextPool& pool, FloatingTextObjects& objects) {
    d.SetStageState(0, StageState::MipFilter, static_cast<std::uint32_t>(TextureFilter::None));
    for (std::size_t i = 0; i < pool.slots.size(); ++i) {
        const FloatingText& text = pool.slots[i];
        FloatingTextObjects::Slot& slot = objects.slots[i];
        if (!text.live || (slot.made && text.age < slot.age)) {
            // Emptied, or refilled since the last frame: the old layout goes.
            if (slot.made) FreeText(slot.object);
            slot.made = false;
            if (!text.live) continue;
        }
        if (!slot.made) {
            InitText(slot.object);
            CreateText(slot.object, "", text.font, text.colour, text.position.x, text.position.y, text.position.z, text.rotationX,
                       text.size, text.text);
            slot.made = true;
        }
        slot.age = text.age;
        DrawText(d, slot.object, 0, text.age * 60, 0, true, false);
    }
    d.SetStageState(0, StageState::MipFilter, static_cast<std::uint32_t>(TextureFilter::Linear));
}

void ReleaseFloatingTextObjects(FloatingTextObjects& objects) {
    for (auto& slot : objects.slots) {
        if (slot.made) FreeText(slot.object);
        slot.made = false;
        slot.age = 0;
    }
}

}  // namespace bw
