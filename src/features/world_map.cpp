/*
 * Runs the world map screen: it loads the map's scene and fish, draws them, moves a trail between
 * waypoints and turns clicks into the next game state. CreateWorldMap fills a WorldMap, which
 * UpdateMap then advances, DrawMap reads, and MapHover and MapClick alter. The shared clock is
 * zoom, from 0 (closed) to 1 (open): a click sets zoomSpeed and pendingState, and UpdateMap
 * carries the state over once zoom falls back to one half, behind the veil. Scene, waypoints and
 * trail live in world space through mapMatrix, while window, buttons and captions live in camera
 * space and are drawn through the inverse view.
 */
#include "features/world_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "features/fish_drawing.h"
#include "features/particle_emitter.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/rand.h"
#include "render/draw_states.h"
#include "resources/collision_tree.h"
#include "resources/model_file.h"
#include "resources/resource_cache.h"
#include "settings/settings.h"

namespace bw {


namespace {

constexpr std::string_view kMapFile = "Levels\\Mini.a";
constexpr std::string_view kModelFolder = "Models\\Common\\";
// The mirror of the speed OpenMap sets. UpdateMap scales both by 0.9, so zoom changes by 0.45 a
// second and a full opening or closing takes about 2.2 seconds.
constexpr float kClosingSpeed = -0.5f;
constexpr float kHoverScale = 1.15f;
// The tutorial's OK button: three quarters of the map's button, its middle given from the
// tutorial window's placement. It stands 30 units in front of the picture (240 from the eye) and
// sits, as the eye sees it, on the frame's lower bar: 86 below the picture's middle, which is
// 10 above the view's axis and 270 away.
constexpr float kOkScale = 0.75f;
// Relative to the tutorial window, whose own origin is at (0, 10, 270) before the camera. The
// height works out as -76 * 240 / 270 - 10 = -77.6; adding the window's 10 gives -67.6 at depth
// 240, the same slope as -76 at depth 270.
constexpr Vec3 kOkMiddle{0, (10 - 86) * 240.0f / 270 - 10, -30};

// The result stays below 1 as long as Next() stays below 32768.
float Random01(RandomGenerator& random) { return static_cast<float>(random.Next()) / 32768.0f; }

Material Flat(float r, float g, float b, float a) {
    Material m;
    m.diffuse = m.ambient = {r, g, b, a};
    return m;
}

// Adds to the translation row after the matrix has done its rotation and scaling, so the shift
// runs along the axes of the space the matrix leads to, not along the object's own axes.
Mat4 Translated(Mat4 m, const Vec3& by) {
    m.m[3][0] += by.x;
    m.m[3][1] += by.y;
    m.m[3][2] += by.z;
    return m;
}

// The waypoint index in an object name: the decimal number at characters 11 and 12, read like
// atoi (a non-digit ends it); −1 when there is no digit there.
int WaypointIndex(const std::string& name) {
    // Positions count from zero, so a name needs at least twelve characters to carry an index.
    if (name.size() <= 11) return -1;
    int index = -1;
    for (std::size_t i = 11; i < 13 && i < name.size(); ++i) {
        const char c = name[i];
        if (c < '0' || c > '9') break;
        // The first digit replaces the -1 and the second shifts it up: "07" gives 0, then 0 * 10 +
        // 7 = 7, while "7x" stops at 7.
        index = (index < 0 ? 0 : index * 10) + (c - '0');
    }
    return index;
}

// The buffer is rewritten every frame, hence dynamic and write-only. Memory in the default pool
// does not survive a device reset, so ReleaseMapBuffers must drop the buffer before one and
// RecreateMapBuffers make it again afterwards.
std::unique_ptr<VertexBuffer> CreateTrailBuffer(Device& device) {
    return device.CreateVertexBuffer(kTrailVertices * static_cast<std::uint32_t>(sizeof(ModelVertex)),
                                     Usage::WriteOnly | Usage::Dynamic, Fvf::Model, Pool::Default);
}

// Vectors are rows here, so the left matrix acts first: the waypoint's own pose, then the map's
// placement in the world. Row(3) of the result is the waypoint's world position.
Mat4 WaypointWorld(const WorldMap& map, const SceneObject& waypoint) { return waypoint.pose * map.mapMatrix; }

// Level 0 marks a waypoint that only shapes the path. Such points are neither drawn with the
// others nor clickable, but the trail still runs through them.
bool HasLevel(int index) { return WaypointLevel(index) != 0; }

// Stage 0 as texture × diffuse (colour and alpha, kModulateTextureAndAlpha) is the state every
// drawing step starts from and returns to.
// The floating captions: the texture's colour, blended and alpha-tested.
constexpr DrawState kCaptionState = kTextureColour.With(kBlended).AlphaTest(true);
// Each state named kAfter... undoes its partner. The drawing steps rely on this, so a setting
// added to one of a pair has to be matched in the other or it leaks into the next step.
constexpr DrawState kAfterCaption = kModulateTextureAndAlpha.With(kOpaque).AlphaTest(false);
// The mini map's caustics on stage 1, projected from above.
constexpr DrawState kCausticsStage = DrawState{}
                                         .TexCoords(1, TexCoordSource::CameraSpacePosition | 1)
                                         .TexTransform(1, TextureTransform::Count4 | TextureTransform::Projected)
                                         .Colour(1, TextureOp::Add, TextureArg::Texture, TextureArg::Current);
constexpr DrawState kAfterCaustics =
    DrawState{}.ColourOp(1, TextureOp::Disable).TexCoords(1, 1).TexTransform(1, TextureTransform::Disable);
// The selected waypoint's ripple: its texture added whole, writing no depth.
constexpr DrawState kRippleState = kTextureColour.With(kAdditive).ZWrite(false);
constexpr DrawState kAfterRipple = kBlended.ZWrite(true).With(kModulateTextureAndAlpha);
// The trail: the texture's colour from its full-size level, blended, seen from both sides.
constexpr DrawState kTrailState =
    DrawState{}.Specular(false).With(kNoMipmaps).With(kTextureColour).With(kBlended).With(kBothFaces);
constexpr DrawState kAfterTrail =
    kUsualWinding.Ambient(0xFFAAAAAA).With(kOpaque).With(kMipmaps).With(kModulateTextureAndAlpha);
// The veil: the material's flat colour over everything.
constexpr DrawState kVeilState = DrawState{}
                                     .ZTest(false)
                                     .DiffuseFrom(MaterialSource::Material)
                                     .AmbientFrom(MaterialSource::Material)
                                     .Colour(0, TextureOp::SelectArg1, TextureArg::Diffuse)
                                     .Alpha(0, TextureOp::SelectArg1, TextureArg::Diffuse)
                                     .With(kBlended);
constexpr DrawState kAfterVeil = kModulateTextureAndAlpha.With(kOpaque).ZTest(true);

// Recolours a caption, laying it out again only when its colour changes (hover runs every frame).
void SetCaption(TextObject& label, Color colour) {
    // The comparison is against the colour last set, so label.colour has to be kept up to date
    // even where SetText has nothing to lay out.
    if (label.colour == colour) return;
    SetText(label, label.text, label.size, false, colour);
    label.colour = colour;  // also without a font, so hover keeps its state
}

// The map's fish start at a random place inside their box (x above 99998 asks for one), in
// environment 0. The boxes lie in the open water between the chapter plates and below the hint,
// each chosen so that its image through the map camera stays clear of every text of the map.
void CreateShoals(WorldMap& map, RandomGenerator& random) {
    // Shared by all shoals: it builds the box from its two corners and counts a fish in shoalSizes
    // only when CreateFish succeeds, so a fish that could not be made leaves the size matching the
    // list.
    auto add = [&](int shoal, const char* model, const char* texture, Vec3 lo, Vec3 hi, float scale2) {
        const std::array<float, 6> box{lo.x, lo.y, lo.z, hi.x, hi.y, hi.z};
        const auto s = static_cast<std::size_t>(shoal);
        if (CreateFish(map.shoals[s], model, texture, {99999, 0, 0}, box, 0.07f, scale2, 0, random)) ++map.shoalSizes[s];
    };
    // Shoal 0 is the mixed one that ShoalShown lets through at any progress. It gets up to 15 + 20
    // + 5 = 40 fish from three boxes, each with a random look and a slightly random scale.
    for (int i = 0; i < 15; ++i) {
        const char* texture = random.Next() % 2 ? "FishButterflyBlue.dds" : "FishButterflyOrange.dds";
        add(0, "FishButterflyOrange", texture, {-100, 40, 180}, {200, 120, 360}, 0.22f + 0.05f * Random01(random));
    }
    for (int i = 0; i < 20; ++i) {
        if (random.Next() % 2)
            add(0, "Krivetka", "Krivetka.dds", {-80, 40, -60}, {60, 120, 100}, 0.27f + 0.09f * Random01(random));
        else
            add(0, "FishOrangeGreen", "FishOrangeGreen.dds", {-80, 40, -60}, {60, 120, 100}, 0.22f + 0.05f * Random01(random));
    }
    for (int i = 0; i < 5; ++i) {
        const char* texture = random.Next() % 2 ? "FishWhitePink.dds" : "FishWhiteBlue.dds";
        add(0, "FishWhiteBlue", texture, {240, 40, -60}, {280, 120, 20}, 0.16f + 0.05f * Random01(random));
    }
    struct Small {
        int count;
        const char* texture;
        Vec3 lo, hi;
    };
    // One row for each shoal from 1 on, read as smalls[s - 1]. The table must hold at least
    // kShoalCount - 1 rows, so a larger kShoalCount needs new rows here as well as thresholds for
    // ShoalShown.
    const Small smalls[] = {
        {150, "FishSmall3.dds", {-80, 50, 160}, {180, 150, 260}},
        {150, "FishSmall4.dds", {-80, 50, -100}, {40, 150, 20}},
        {150, "FishSmall5.dds", {220, 50, -80}, {260, 150, -20}},
        {100, "FishSmall2.dds", {0, 40, -240}, {40, 120, -180}},
        {100, "FishSmall1.dds", {-300, 40, 60}, {-260, 120, 120}},
    };
    for (int s = 1; s < kShoalCount; ++s) {
        const Small& small = smalls[s - 1];
        for (int i = 0; i < small.count; ++i) add(s, "FishSmall", small.texture, small.lo, small.hi, 0.36f + 0.1f * Random01(random));
    }
}

void CreateLabels(WorldMap& map) {
    struct LabelSpec {
        const char* text;
        Color colour;
        float size;
        Vec3 at;
    };
    // Rows are matched to labels by index, so their order has to follow MapLabel. Positions are in
    // camera space. "OK" has none because it is placed by TutorialOkCaptionPlacement, which moves
    // with the tutorial window.
    const LabelSpec specs[MapLabel::Count] = {
        {"[Map]", 0xCCFFFFFF, 0.11f, {-44, -25, 99}},
        {"Start", 0xFF074155, 0.1f, {-42.8f, -31, 99}},
        {"Menu", 0xFF074155, 0.1f, {-43.5f, -36, 99}},
        {"[Hint!] You can replay any completed level", 0x66EEEEFF, 0.25f, {-70, 115, 300}},
        {"by selecting its waypoint", 0x66EEEEFF, 0.25f, {-30, 107, 300}},
        {"OK", 0xFF074155, 0.26f, {}},
    };
    for (int i = 0; i < MapLabel::Count; ++i) {
        TextObject& label = map.labels[static_cast<std::size_t>(i)];
        InitText(label);
        CreateText(label, "", "main_font.gfd", specs[i].colour, 0, 0, 0, 1.0472f, specs[i].size, specs[i].text);
        // Without a font the label draws nothing, but hover still compares against its colour.
        label.text = specs[i].text;
        label.size = specs[i].size;
        // baseColour is what MapHover returns a caption to when the pointer leaves its button;
        // colour is what it shows now.
        label.colour = label.baseColour = specs[i].colour;
        map.labelPlacements[static_cast<std::size_t>(i)] = MatrixTranslation(specs[i].at);
    }
    // "OK" is centred on its button: half its laid-out width to the left, half its glyphs' height
    // down, at the depth of the button's middle (texts are drawn over what is there, so the
    // caption needs no depth of its own, and at one depth its middle is the button's on screen).
    const TextObject& ok = map.labels[MapLabel::Ok];
    // Without a font there is nothing to measure, and okCaptionOffset keeps the value it had.
    if (ok.font) {
        float height = 0;
        // Finds the tallest glyph of the caption at its drawn size. A character the font lacks has
        // a negative glyph index and is passed over, as it would otherwise index glyphHeight out
        // of range.
        for (char c : ok.text) {
            const int g = ok.font->glyphOf[static_cast<unsigned char>(c)];
            if (g >= 0) height = std::max(height, static_cast<float>(ok.font->glyphHeight[static_cast<std::size_t>(g)]) * ok.size);
        }
        // Shifts the caption from its middle to the corner it is drawn from: a width of 10
        // (overlap included) and a height of 4 give (-5, -2, 0).
        map.okCaptionOffset = {-(TextWidth(*ok.font, ok.text, ok.size) + kGlyphOverlap) / 2, -height / 2, 0};
    }
}

// Reads Levels\Mini.a into the scene objects and finds the waypoints; false when the file is
// missing or damaged (nothing is added then).
bool LoadMapScene(WorldMap& map, RandomGenerator& random) {
    // The whole file is read and parsed before the first object is added, which is what keeps the
    // map untouched on failure.
    std::vector<std::uint8_t> bytes;
    std::vector<SceneObjectRecord> records;
    if (ReadDataFile(kMapFile, bytes) != FileResult::Ok || !ParseLevelScene(bytes.data(), bytes.size(), records))
        return false;
    for (const SceneObjectRecord& record : records) {
        auto object = std::make_unique<SceneObject>();
        // An object that fails to load is left out without failing the whole map. Path objects are
        // dropped too, so they are never drawn or searched for waypoints. The kind is read only
        // after a successful load, since it needs the model.
        if (!LoadSceneObject(*object, record, 0, random) || object->model->kind == ModelKind::Path) continue;
        map.sceneObjects.push_back(std::move(object));
    }
    // The waypoint table borrows plain pointers from sceneObjects, which owns the objects. They
    // must not outlive that list, so removing an object from it would also mean clearing its slot
    // here. If two objects carry the same index, the later one takes the slot.
    for (const auto& object : map.sceneObjects) {
        if (object->modelName != "CheckPoint") continue;
        const int index = WaypointIndex(object->name);
        if (index < 0 || index >= kMaxWaypoints) continue;
        map.waypoints[static_cast<std::size_t>(index)] = object.get();
        // This is the highest index plus one, not the number of waypoints found: indices 0, 1 and
        // 3 give 4, with slot 2 left empty. That is why loops up to waypointCount test each
        // pointer for null.
        map.waypointCount = std::max(map.waypointCount, index + 1);
    }
    return true;
}

// ---- drawing --------------------------------------------------------------------------------

void DrawSceneObjects(const WorldMap& map, Device& device, const Mat4& viewInverse, std::uint32_t tick) {
    // Ticks are milliseconds, so the phase completes a full turn every 1 / 0.0003, or about 3333
    // ms.
    const float phase = static_cast<float>(tick) * 2 * kPi * 0.0003f;
    // Remembers what is bound on stage 0, so neighbouring objects with the same texture skip a
    // redundant switch.
    Texture* lastTexture = device.GetTexture(0);
    for (const auto& object : map.sceneObjects) {
        // Waypoints are coloured by progress and are left to DrawWaypoints.
        if (object->modelName == "CheckPoint") continue;
        // Leaving out the first letter matches both "Caption" and "caption".
        const bool caption = object->modelName.find("aption") != std::string::npos;
        const bool miniMap = object->modelName == "MiniMap";
        Mat4 world = object->pose * map.mapMatrix;
        // Bobs the caption up to 3 units either way. Adding its x and z to the phase keeps
        // captions at different places out of step with one another.
        if (caption) world.m[3][1] += 3 * std::sin(phase + world.m[3][0] + world.m[3][2]);
        if (object->texture != lastTexture) {
            device.SetTexture(0, object->texture);
            lastTexture = object->texture;
        }
        if (caption) {
            device.Apply(kCaptionState);
        }
        Texture* caustics = miniMap && map.hooks.causticsTexture
                                ? map.hooks.causticsTexture(map.causticsFrame)
                                : nullptr;
        if (caustics) {
            // The view is straight down the y axis, so z has to serve as the up direction; y would
            // be parallel to the line of sight and give no valid basis.
            const Mat4 lookDown = MatrixLookAtLH({0, 300, 0}, {0, 0, 0}, {0, 0, 1});
            Mat4 toTexture = MatrixScaling(3.5f, 3.5f, 1);
            toTexture.m[3][0] = toTexture.m[3][1] = 0.5f;
            // Stage 1 receives positions in camera space, so the inverse view first takes them
            // back to the world, where the pattern stays put as the camera moves. The projection
            // then maps world x to 3.5 * 2x / 300 + 0.5: the origin lands on 0.5 and the texture
            // repeats about every 43 units.
            device.SetTransform(TransformState::Texture1,
                                viewInverse * lookDown * MatrixOrthoLH(300, 300, 270, 300) * toTexture);
            device.Apply(kCausticsStage);
            device.SetTexture(1, caustics);
        }
        DrawModel(device, world, object->model, static_cast<int>(object->frame));
        // Stage 1 is emptied and switched off before the next object, which would otherwise
        // receive the caustics too.
        if (caustics) {
            device.SetTexture(1, nullptr);
            device.Apply(kAfterCaustics);
        }
        if (caption) {
            device.Apply(kAfterCaption);
        }
    }
}

void DrawLabel(const WorldMap& map, Device& device, int label, const Mat4& placement, const Mat4& viewInverse) {
    if (!map.hooks.drawText) return;
    // The placement is in camera space. Multiplying by the inverse view cancels the view transform
    // applied while drawing, so the caption stays fixed on the screen wherever the camera is.
    device.SetTransform(TransformState::World, placement * viewInverse);
    map.hooks.drawText(map.labels[static_cast<std::size_t>(label)], device);
}

// The tutorial window slides sideways in camera space, so it moves straight across the screen.
Mat4 TutorialWindowPlacement(const WorldMap& map) { return MatrixTranslation(map.tutorialOffset, 0, 0) * map.tutorialMatrix; }

void DrawWindowLayer(const WorldMap& map, Device& device, const Mat4& viewInverse) {
    device.Apply(kBlended.Ambient(0xFFCCCCCC).With(kBothFaces));
    // The tutorial takes the place of the usual map window. Picture, frame, button and caption all
    // derive from TutorialWindowPlacement, so they slide as one piece.
    if (map.tutorialShown) {
        const Mat4 window = TutorialWindowPlacement(map) * viewInverse;
        device.SetTexture(0, map.tutorialTexture);
        DrawModel(device, window, map.tutorModel, 0);
        device.SetTexture(0, map.guiTexture);
        DrawModel(device, window, map.tutorWinModel, 0);
        DrawModel(device, TutorialOkPlacement(map) * viewInverse, map.buttonModel, 0);
        DrawLabel(map, device, MapLabel::Ok, TutorialOkCaptionPlacement(map), viewInverse);
    } else {
        device.SetTexture(0, map.guiTexture);
        DrawModel(device, map.windowPlacement * viewInverse, map.windowModel, 0);
    }
    device.Apply(kUsualWinding);
}

void DrawButtonsAndLabels(const WorldMap& map, Device& device, const Mat4& viewInverse) {
    // The Start and Menu buttons and the map's texts give way to the tutorial; MapClick likewise
    // stops at the OK button while it is shown.
    if (map.tutorialShown) return;
    device.Apply(kOpaque);
    device.SetTexture(0, map.guiTexture);
    const float s = map.startScale, m = map.menuScale;
    // The hover scale is applied first, about the button model's own origin, so growing does not
    // shift the button's place on the screen.
    DrawModel(device, MatrixScaling(s, s, s) * map.startPlacement * viewInverse, map.buttonModel, 0);
    DrawModel(device, MatrixScaling(m, m, m) * map.menuPlacement * viewInverse, map.buttonModel, 0);
    device.Apply(DrawState{}.Ambient(0xFF888888));
    for (int label : {MapLabel::Title, MapLabel::Start, MapLabel::Menu, MapLabel::Hint1, MapLabel::Hint2})
        DrawLabel(map, device, label, map.labelPlacements[static_cast<std::size_t>(label)], viewInverse);
}

void DrawWaypoints(const WorldMap& map, Device& device, std::uint32_t tick) {
    // The labels drawn just before leave the text vertex format set; read with it, the buoys
    // would lose their normals and show as flat, faint shapes.
    device.SetVertexFormat(Fvf::Model);
    // With no texture bound, the buoys take their colour from the material set for each one.
    device.SetTexture(0, nullptr);
    device.Apply(kBlended.Specular(true));
    auto material = [&](float r, float g, float b, float a) {
        Material m = Flat(r, g, b, a);
        m.specular = {0.4f, 0.6f, 0.7f, 0.99f};
        m.power = 80;
        device.SetMaterial(m);
    };
    // Whole waypoints the trail has reached. With tracerPos at 2.6 and maxReached at 4, waypoints
    // 0 to 2 get the blue of passed ones, 3 and 4 the grey of open ones, and 5 onward the faint
    // look of locked ones. The colours therefore change as the trail arrives.
    const int passed = static_cast<int>(std::floor(map.tracerPos));
    for (int i = 0; i < map.waypointCount; ++i) {
        const SceneObject* waypoint = map.waypoints[static_cast<std::size_t>(i)];
        if (!waypoint || !HasLevel(i)) continue;
        if (i <= passed) material(0.4f, 0.6f, 0.7f, 0.99f);
        else if (i <= map.maxReached) material(0.66f, 0.66f, 0.66f, 0.99f);
        else material(0.85f, 0.6f, 0.5f, 0.4f);
        DrawModel(device, WaypointWorld(map, *waypoint), waypoint->model, 0);
    }
    // selected is checked against the table's size because it can be out of range or point at an
    // empty slot; then there is no highlight.
    const SceneObject* selected = map.selected >= 0 && map.selected < kMaxWaypoints
                                      ? map.waypoints[static_cast<std::size_t>(map.selected)]
                                      : nullptr;
    if (!selected) return;
    material(0.97f, 0.7f, 0.3f, 1);
    const Mat4 world = WaypointWorld(map, *selected);
    DrawModel(device, world, selected->model, 0);

    device.SetTexture(0, map.rippleTexture);
    device.Apply(kRippleState);
    // The angle runs from 0 to 31.39 radians, almost exactly five turns (31.42), so the jump back
    // to 0 every 3.14 seconds hardly shows. Rotation comes before the waypoint's world matrix, so
    // the ripple spins about its own centre.
    const float angle = static_cast<float>(tick % 3140) / 100.0f;
    DrawModel(device, MatrixRotationY(angle) * world, map.selectionModel, 0);
    device.Apply(kAfterRipple);
}

void DrawTrail(const WorldMap& map, Device& device) {
    device.Apply(kTrailState);
    device.SetTexture(0, map.trailTexture);
    // BuildTrail writes positions in the map's own space, without mapMatrix, so it is applied here
    // as the world transform.
    device.SetTransform(TransformState::World, map.mapMatrix);
    if (map.trailBuffer && map.trailVertexCount > 0) {
        device.SetVertexFormat(Fvf::Model);
        device.SetStreamSource(map.trailBuffer.get(), sizeof(ModelVertex));
        device.DrawPrimitive(PrimitiveType::TriangleList, 0, static_cast<std::uint32_t>(map.trailVertexCount) / 3);
    }
    device.Apply(kAfterTrail);
}

// The map itself while it covers the screen: fish, scene, window, buttons, waypoints, trail,
// rays, texts and the emitters.
void DrawMapScene(const WorldMap& map, Device& device) {
    // Taken once for all steps that draw camera-space objects; the view must not change until they
    // are done.
    const Mat4 viewInverse = Inverse(device.GetTransform(TransformState::View));
    const std::uint32_t tick = GetTickCount();
    const bool anisotropy = device.MaxAnisotropy() > 1;

    // 1. Fish, under both lights with a shine.
    device.EnableLight(0, true);
    device.EnableLight(1, true);
    device.Apply(DrawState{}.Specular(true));
    Material grey = Flat(0.9f, 0.9f, 0.9f, 0.9f);
    grey.specular = {0.9f, 0.9f, 0.9f, 0.9f};
    grey.power = 80;
    device.SetMaterial(grey);
    for (int s = 0; s < kShoalCount; ++s)
        if (ShoalShown(map, s)) DrawFishList(device, map.shoals[static_cast<std::size_t>(s)], FishView{});
    // The second light serves the fish alone. The rest of the map is drawn with a near-white
    // material and no shine, which the waypoints later replace with their own.
    device.EnableLight(1, false);
    device.SetMaterial(Flat(0.99f, 0.99f, 0.99f, 0.99f));
    device.Apply(DrawState{}.Specular(false).Ambient(0xFFBBBBBB).With(kModulateTextureAndAlpha));
    if (anisotropy) device.Apply(kAnisotropic);
    device.SetVertexFormat(Fvf::Model);

    DrawSceneObjects(map, device, viewInverse, tick);  // 2.
    DrawWindowLayer(map, device, viewInverse);         // 3.
    DrawButtonsAndLabels(map, device, viewInverse);    // 4., 5.
    DrawWaypoints(map, device, tick);                  // 6.
    DrawTrail(map, device);                            // 7.
    DrawLightRays(map.rays, device, 1);                // 8.
    DrawFloatingTexts(device, map.texts, map.textObjects);  // 9.
    // Returns filtering to plain linear, so the anisotropic setting does not carry over to the
    // emitters and to whatever is drawn after the map.
    if (anisotropy) device.Apply(kLinearMinify.MagFilter(0, TextureFilter::Linear));
    DrawEmitters(map.emitters, device);  // 10.
}

void DrawVeil(const WorldMap& map, Device& device) {
    const float alpha = VeilAlpha(map.zoom);
    // VeilAlpha follows half a sine wave: 0 at zoom 0, full at 0.5, about 0.06 at 0.98. Beyond
    // that it returns -1, which means no veil at all, so an open map skips this step.
    if (alpha < 0 || !map.veilModel) return;
    const Mat4 world = Translated(Inverse(device.GetTransform(TransformState::View)), {0, 0, 18});
    device.SetVertexFormat(Fvf::Model);  // the emitters drawn before leave theirs set
    // The light is off so the veil gets one even colour instead of shading, and is turned on again
    // below for whatever draws next.
    device.EnableLight(0, false);
    device.SetMaterial(Flat(0.2f, 0.48f, 0.67f, alpha));
    device.SetTexture(0, nullptr);
    device.Apply(kVeilState);
    DrawModel(device, world, map.veilModel, 0);
    device.Apply(kAfterVeil);
    device.EnableLight(0, true);
}

// A text rising from a point of the map ("Locked!", a level's name), upright.
void SpawnMapText(WorldMap& map, std::string_view font, std::string_view text, Color colour, const Vec3& at, float size,
                  float lifetime) {
    SpawnFloatingText(map.texts, font, text, colour, at.x, at.y, at.z, 0, size, lifetime);
}

// Whether the pointer touches model placed by placement (both in the same space).
bool Touches(const Model& pointer, const Mat4& pointerPlacement, const Model* model, const Mat4& placement) {
    return model && ModelsTouch(pointer, pointerPlacement, *model, placement);
}

}  // namespace

// ---- life -----------------------------------------------------------------------------------

bool ShoalShown(const WorldMap& map, int shoal) {
    // The comparison is strict: a shoal with threshold 5 first appears when waypoint 6 is reached.
    // Updating, drawing and scaring all ask this function, so a hidden shoal stands still as well.
    return shoal == 0 || (shoal > 0 && shoal < kShoalCount &&
                          map.maxReached > kShoalThresholds[static_cast<std::size_t>(shoal)]);
}

// Starts by clearing the map, so it can be called again on one already built. A missing scene or
// trail buffer makes the result false, but the rest is still created and the map can run without
// them. Models and textures that fail to load do not affect the result.
bool CreateWorldMap(WorldMap& map, Device& device, RandomGenerator& random) {
    DestroyWorldMap(map);
    // Kept so that UpdateMap can create the arrival flare; the device must outlive the map.
    map.device = &device;
    bool complete = LoadMapScene(map, random);

    map.trailTexture = GetTexture("Tracer.dds");
    map.trailBuffer = CreateTrailBuffer(device);
    if (!map.trailBuffer) complete = false;

    CreateLightRays(map.rays, kMapLightRays, device, random);
    CreateShoals(map, random);

    auto load = [](std::string_view name) { return GetModel(std::string(kModelFolder) + std::string(name)); };
    map.selectionModel = load("MapSelEffect");
    map.buttonModel = load("MapButton");
    map.windowModel = load("MapWindow");
    map.tutorModel = load("Tutor");
    map.tutorWinModel = load("TutorWin");
    map.veilModel = load("LogoDG");
    map.guiTexture = GetTexture("gui_1024.dds");
    map.rippleTexture = GetTexture("RippleM.dds");
    // Chosen when Start is clicked on a level that has a tutorial picture.
    map.tutorialTexture = nullptr;

    // These placements are in camera space. The buttons stand one unit nearer to the eye than the
    // window (99 against 100), so they are not hidden in it.
    map.windowPlacement = MatrixScaling(0.3f, 0.3f, 0.3f) * MatrixTranslation(-40, -28, 100);
    map.startPlacement = MatrixScaling(0.3f, 0.3f, 0.3f) * MatrixTranslation(-39, -29, 99);
    map.menuPlacement = MatrixScaling(0.3f, 0.3f, 0.3f) * MatrixTranslation(-39, -34, 99);
    map.tutorialMatrix = MatrixTranslation(0, 10, 270);
    CreateLabels(map);

    CreatePresetEmitter(map.emitters, EmitterPreset::MapBubbles, Mat4{}, device, random);
    return complete;
}

void DestroyWorldMap(WorldMap& map) {
    // Copied out first because the rebuild below returns every field to its default, and these two
    // belong to the caller.
    const WorldMapHooks hooks = map.hooks;
    const bool symbols = map.tutorialSymbols;  // the player's, not the map's
    for (TextObject& label : map.labels) FreeText(label);
    DestroyLightRays(map.rays);
    ReleaseFloatingTextObjects(map.textObjects);
    DestroyEmitters(map.emitters);
    // The shoals' fish lists cannot be assigned, so the map is made anew in place; their
    // destructors free the fish (their models are the cache's).
    std::destroy_at(&map);
    // The map is built again at the same address, so references to the WorldMap itself stay valid,
    // but pointers to its scene objects, fish or labels do not.
    std::construct_at(&map);
    map.hooks = hooks;
    map.tutorialSymbols = symbols;
}

// Only buffers tied to the device go; progress, scene and texts stay. No trail data needs saving,
// because BuildTrail writes it all anew on each update.
void ReleaseMapBuffers(WorldMap& map) {
    map.trailBuffer.reset();
    map.trailVertexCount = 0;
    ReleaseLightRaysBuffer(map.rays);
}

bool RecreateMapBuffers(WorldMap& map, Device& device) {
    bool ok = true;
    if (!map.trailBuffer) {
        map.trailBuffer = CreateTrailBuffer(device);
        ok = map.trailBuffer != nullptr;
    }
    // The rays are tried even if the trail buffer failed, since the call stands before "&& ok".
    // With no rays there is no buffer to restore and nothing counts as failed.
    if (map.rays.rayCount > 0 && !map.rays.vertexBuffer) ok = RecreateLightRaysBuffer(map.rays, device) && ok;
    return ok;
}

// ---- opening, selection and progress --------------------------------------------------------

void OpenMap(WorldMap& map, GameFlow& flow) {
    // zoom is not reset, so opening a map that is still closing turns it round from where it
    // stands.
    map.zoomSpeed = 0.5f;
    map.active = true;
    flow.state = GameState::WorldMap;
}

void ReopenMapForRefusedLevel(WorldMap& map, GameFlow& flow) {
    OpenMap(map, flow);
    const int i = map.selected;
    const SceneObject* at = i >= 0 && i < kMaxWaypoints ? map.waypoints[static_cast<std::size_t>(i)] : nullptr;
    // The message rises from the selected waypoint for three seconds. Without a valid selection
    // the map still opens, just silently.
    if (at) SpawnMapText(map, "text_font.gfd", "Cannot be loaded", 0xFFFF6666, WaypointWorld(map, *at).Row(3), 0.86f, 3);
}

void StartMapAt(WorldMap& map, int profileLevel) {
    int first = 0;
    while (first < kWaypointTableSize - 1 && WaypointLevels[static_cast<std::size_t>(first)] == 0) ++first;
    // A new player is given the first waypoint that has a level. If the table began 0, 1 and
    // profileLevel were 0, maxReached would be 1 and tracerPos 0, so the trail would run from the
    // start point to the first level.
    map.maxReached = std::max(profileLevel, first);
    map.tracerPos = static_cast<float>(std::max(profileLevel, 0));
    // Comes last because it refuses anything beyond maxReached and takes the trail's starting
    // point from tracerPos.
    SelectWaypoint(map, map.maxReached);
}

void SelectWaypoint(WorldMap& map, int i) {
    // Locked waypoints are ignored and the current selection and trail stay as they are.
    if (i > map.maxReached) return;
    map.selected = std::min(i, kMaxSelectable);
    map.tracerTarget = static_cast<float>(i);
    // The trail sets out from wherever it is now, so choosing another waypoint halfway does not
    // make it jump.
    map.tracerStart = map.tracerPos;
    map.tracerT = 0;
}

void RecordLevelCompletion(WorldMap& map, const GameFlow& flow, PlayerRecord& player) {
    int next = -1;
    bool found = false;
    // Stops one short of the table's end because the body looks at entry i + 1.
    for (int i = 0; i < kWaypointTableSize - 1; ++i) {
        if (!found && WaypointLevels[static_cast<std::size_t>(i)] == flow.currentLevel) {
            found = true;
            map.tracerPos = static_cast<float>(i);
        }
        // Skips waypoints without a level. If the finished level sits at 3, entry 4 is 0 and entry
        // 5 is not, i = 3 finds the level but no successor, and i = 4 then gives next = 5.
        if (found && WaypointLevels[static_cast<std::size_t>(i) + 1] != 0) {
            next = i + 1;
            break;
        }
    }
    // The level is unknown or has no successor; progress and selection stay unchanged.
    if (next < 0) return;
    // Holds the trail still until UpdateMap finds the map fully open, so the player sees it travel
    // to the new waypoint.
    map.tracerMoving = false;
    // Replaying an earlier level must not lower progress, and the player's record takes the same
    // value.
    map.maxReached = std::max(map.maxReached, next);
    player.level = map.maxReached;
    map.selected = std::min(next, kMaxSelectable);
    map.tracerTarget = static_cast<float>(next);
    map.tracerStart = map.tracerPos;
    map.tracerT = 0;
}

// ---- the frame ------------------------------------------------------------------------------

float VeilAlpha(float zoom) { return zoom <= 0.98f ? std::sin(kPi * zoom) : -1.0f; }

// Rebuilds the trail from waypoint 0 as flat quads of six vertices each. The count is cleared
// first, so an absent buffer or a failed lock leaves nothing to draw rather than last frame's
// trail.
void BuildTrail(WorldMap& map) {
    map.trailVertexCount = 0;
    if (!map.trailBuffer) return;
    // The piece at index last is the unfinished one. With tracerPos at 2.4 the pieces 0 to 1 and 1
    // to 2 are whole, and the one from 2 to 3 covers 40% of its length.
    const int last = std::min(static_cast<int>(std::floor(map.tracerPos)), map.waypointCount - 1);
    auto* v = static_cast<ModelVertex*>(map.trailBuffer->Lock());
    if (!v) return;
    // Runs from 0 to just under 1 every two seconds. Subtracted from u, it moves the texture along
    // the trail by exactly one repeat, so the restart leaves no seam.
    const float c = static_cast<float>(GetTickCount() % 2000) * 0.0005f;
    // Keeps the writes below inside the buffer, which holds kTrailVertices vertices.
    const int maxPieces = static_cast<int>(kTrailVertices / 6);
    for (int i = 0; i <= last && i + 1 < map.waypointCount && map.trailVertexCount / 6 < maxPieces; ++i) {
        SceneObject* from = map.waypoints[static_cast<std::size_t>(i)];
        SceneObject* to = map.waypoints[static_cast<std::size_t>(i) + 1];
        // A map file with a gap in its waypoints leaves the pieces beside the gap out.
        if (!from || !to) continue;
        AnimateSceneObject(*from, 0);
        AnimateSceneObject(*to, 0);
        const Vec3 a = from->pose.Row(3) + Vec3{0, 3, 0};
        Vec3 b = to->pose.Row(3) + Vec3{0, 3, 0};
        if (i == last) b = a + (b - a) * (map.tracerPos - static_cast<float>(last));
        // A horizontal vector at right angles to the piece, 2 long, so the ribbon is 4 wide and
        // lies flat. For a piece running along +x it is (0, 0, -2).
        const Vec3 s = Normalize({b.z - a.z, 0, -(b.x - a.x)}) * 2;
        // The texture repeats every 10 units of length, so long and short pieces show it at the
        // same scale.
        const float l = Length(b - a) / 10;
        ModelVertex* p = v + map.trailVertexCount;
        p[0].position = a + s, p[0].u = -c, p[0].v = 0;
        p[1].position = a - s, p[1].u = -c, p[1].v = 1;
        p[2].position = b - s, p[2].u = l - c, p[2].v = 1;
        p[3].position = b - s, p[3].u = l - c, p[3].v = 1;
        p[4].position = b + s, p[4].u = l - c, p[4].v = 0;
        p[5].position = a + s, p[5].u = -c, p[5].v = 0;
        map.trailVertexCount += 6;
    }
    map.trailBuffer->Unlock();
}

// Step order matters: the hand-overs at 11 and 12 compare the new zoom with covering from the
// previous frame, so covering may be renewed only after them. That makes each hand-over at the
// halfway point happen once.
void UpdateMap(WorldMap& map, GameFlow& flow, float dt, RandomGenerator& random) {
    const WorldMapHooks& hooks = map.hooks;
    // 1. The tutorial window slides in.
    if (map.tutorialShown && map.tutorialOffset > 0) map.tutorialOffset = std::max(0.0f, map.tutorialOffset - 400 * dt);
    // 2. Button easing.
    if (std::fabs(map.startScaleTarget - map.startScale) > 0.01f) map.startScale += (map.startScaleTarget - map.startScale) * 4 * dt;
    // Closes 4 * dt of the remaining gap each frame and rests within 0.01 of the target. Growing
    // from 1 to 1.15 at dt = 0.02, the first step is 0.08 * 0.15 = 0.012.
    if (std::fabs(map.menuScaleTarget - map.menuScale) > 0.01f) map.menuScale += (map.menuScaleTarget - map.menuScale) * 4 * dt;
    // 3. While closing, the map rushes toward the viewer.
    if (map.covering && map.zoomSpeed < 0 && hooks.dollyCamera) hooks.dollyCamera(-dt * (1 - map.zoom) * 2000);
    // 4. Caustics.
    const std::uint32_t now = GetTickCount();
    // Unsigned subtraction gives the right interval even when the tick counter wraps round to 0.
    if (now - map.causticsTick > 70) {
        map.causticsFrame = (map.causticsFrame + 1) % 32;
        map.causticsTick = now;
    }
    // 5.–8. Zoom and tracer.
    map.zoom += map.zoomSpeed * 0.9f * dt;
    // tracerT grows by 0.4 a second, so a run takes about 2.5 seconds however many waypoints it
    // spans. After passing 0.99 the block is skipped until a new selection sets tracerT back to 0.
    if (map.tracerMoving && map.tracerT <= 0.99f) {
        map.tracerPos = map.tracerStart + (map.tracerTarget - map.tracerStart) * map.tracerT;
        map.tracerT += 0.4f * dt;
        if (map.tracerT > 0.99f) {
            // Lands exactly on the target, which the steps would only approach. This branch runs
            // once per run, so there is a single flare on arrival.
            map.tracerPos = map.tracerTarget;
            const SceneObject* at = map.selected >= 0 && map.selected < kMaxWaypoints
                                        ? map.waypoints[static_cast<std::size_t>(map.selected)]
                                        : nullptr;
            if (at) {
                const Vec3 where = WaypointWorld(map, *at).Row(3) + Vec3{0, 5, 0};
                if (map.device) CreatePresetEmitter(map.emitters, EmitterPreset::MapFlare, MatrixTranslation(where), *map.device, random);
            }
        }
    }
    // While the map stays open zoomSpeed is still positive, so zoom is pushed over 1 and clamped
    // again each frame, and tracerMoving stays set.
    if (map.zoom > 1) {
        map.zoom = 1;
        map.tracerMoving = true;
    }
    if (map.zoom < 0) {
        map.zoom = 0;
        map.active = false;
    }
    BuildTrail(map);  // 9.
    for (int s = 0; s < kShoalCount; ++s)  // 10.
        if (ShoalShown(map, s))
            for (Fish* f : map.shoals[static_cast<std::size_t>(s)]) UpdateFish(*f, dt, nullptr, random);  // shoal fish are never freed
    // 11. Opening hand-over: the view jumps to the map when the veil is thickest.
    if (!map.covering && map.zoom > 0.5f && hooks.setCamera) hooks.setCamera(kMapEye, kMapTarget);
    // 12. Closing hand-over: the chosen state begins behind the veil.
    if (map.covering && map.zoom <= 0.5f) {
        // Parks the window to the right for its next appearance and hides it while the veil is
        // thickest, so its removal is not seen.
        map.tutorialOffset = 400;
        flow.state = map.pendingState;
        map.tutorialShown = false;
        // The window is shown after flow.state has been switched to it.
        if (map.pendingState == GameState::Window && hooks.showWindow) hooks.showWindow();
    }
    // 13. The map covers the screen from half-way open: what moves on it moves then only.
    map.covering = map.zoom > 0.5f;
    if (map.covering) {
        UpdateLightRays(map.rays, dt);
        UpdateFloatingTexts(map.texts, dt);
        UpdateEmitters(map.emitters, dt, random);
    }
}

void DrawMap(const WorldMap& map, Device& device) {
    // The veil comes after the scene and also without it, since it has to cover the game's own
    // picture during the first half of opening and the second half of closing.
    if (map.covering) DrawMapScene(map, device);
    DrawVeil(map, device);
}

// ---- the pointer ----------------------------------------------------------------------------

Mat4 TutorialOkPlacement(const WorldMap& map) {
    // The model's centre need not be its origin. Scaling comes first, so the centre is scaled too
    // before being subtracted: a centre at x = 10 sits at 7.5 and is moved back by that much,
    // which puts the button's middle on kOkMiddle.
    const Vec3 middle = map.buttonModel ? map.buttonModel->centre * kOkScale : Vec3{};
    return MatrixScaling(kOkScale, kOkScale, kOkScale) * MatrixTranslation(kOkMiddle - middle) * TutorialWindowPlacement(map);
}

Mat4 TutorialOkCaptionPlacement(const WorldMap& map) {
    return MatrixTranslation(kOkMiddle + map.okCaptionOffset) * TutorialWindowPlacement(map);
}

namespace {
void SpawnLevelName(WorldMap& map, std::string_view name, const Vec3& at) {
    // Two short lines, "Level 1-1" over the quoted name, small and brief: one long line at the
    // old size ran over the map window and up through the chapter plates.
    const std::size_t split = name.find("  ");
    // Two spaces part the number from the title. Without them the whole name counts as the number
    // and the title is empty.
    const std::string_view number = name.substr(0, split), title = split == std::string_view::npos ? std::string_view{} : name.substr(split + 2);
    char line[kFloatingTextChars];
    // The precision argument is needed because a string_view does not end in a zero. A number too
    // long for the line is cut off, still terminated.
    std::snprintf(line, sizeof line, "Level %.*s", static_cast<int>(number.size()), number.data());
    SpawnMapText(map, kLevelNameFont, line, kLevelNameColour, at + Vec3{0, kLevelNameLineGap, 0}, kLevelNameSize,
                 kLevelNameSeconds);
    if (!title.empty())
        SpawnMapText(map, kLevelNameFont, title, kLevelNameColour, at, kLevelNameSize, kLevelNameSeconds);
}
}  // namespace

bool MapHover(WorldMap& map, const Model& pointerModel, const Mat4& pointerWorld, const Mat4& view) {
    if (!map.active) return false;
    // Buttons are placed in camera space, so the pointer is brought there before the touch test.
    const Mat4 p = pointerWorld * view;
    auto hover = [&](const Mat4& placement, TextObject& caption, float* scaleTarget) {
        const bool on = Touches(pointerModel, p, map.buttonModel, placement);
        SetCaption(caption, on ? kMapHighlight : caption.baseColour);
        // Only the target is set here; UpdateMap eases the actual scale towards it.
        if (scaleTarget) *scaleTarget = on ? kHoverScale : 1.0f;
    };
    // The placement is tested without the hover scale, so a grown button keeps its touch area and
    // does not flicker at the edge.
    hover(map.startPlacement, map.labels[MapLabel::Start], &map.startScaleTarget);
    hover(map.menuPlacement, map.labels[MapLabel::Menu], &map.menuScaleTarget);
    hover(TutorialOkPlacement(map), map.labels[MapLabel::Ok], nullptr);
    return false;
}

// Returns true when the click had an effect on selection or flow. Start and Menu do not switch the
// game state themselves: they set pendingState, which UpdateMap applies once the closing map is
// half gone.
bool MapClick(WorldMap& map, GameFlow& flow, const Model& pointerModel, const Mat4& pointerWorld, const Mat4& view) {
    const WorldMapHooks& hooks = map.hooks;
    // 1. Waypoints, always first.
    for (int i = 0; i < map.waypointCount; ++i) {
        const SceneObject* waypoint = map.waypoints[static_cast<std::size_t>(i)];
        if (!waypoint || !HasLevel(i)) continue;
        const Mat4 world = WaypointWorld(map, *waypoint);
        // Waypoints stand in the world, so the pointer is tested in world space here, unlike for
        // the buttons.
        if (!Touches(pointerModel, pointerWorld, waypoint->model, world)) continue;
        const Vec3 at = world.Row(3);
        // A locked waypoint answers with a text but counts as not handled, and the selection
        // stays.
        if (i > map.maxReached) {
            SpawnMapText(map, "text_font.gfd", "Locked!", 0xFFFF6666, at, 0.86f, 1.33f);
            return false;
        }
        SelectWaypoint(map, i);
        SpawnLevelName(map, LevelNameOf(i), at);
        return true;
    }
    const Mat4 p = pointerWorld * view;
    if (map.tutorialShown) {
        // 5. OK sends the tutorial window off to the side and closes the map.
        if (!Touches(pointerModel, p, map.buttonModel, TutorialOkPlacement(map))) return false;
        // pendingState was already chosen by the Start click that brought up the tutorial.
        map.zoomSpeed = kClosingSpeed;
        // Far enough to stay out of sight: the window slides back at 400 a second, and the roughly
        // 1.1 seconds until the map is half closed bring it only to about 1750.
        map.tutorialOffset = 2200;
        return true;
    }
    // 3. Start.
    if (Touches(pointerModel, p, map.buttonModel, map.startPlacement)) {
        const std::int32_t level = WaypointLevel(map.selected);
        // A waypoint without a level (the start point) has nothing to play.
        if (level == 0) return false;
        flow.currentLevel = level;
        const LevelScene* scene = flow.currentScene;
        const bool completed = hooks.levelCompleted && hooks.levelCompleted();
        // The chosen level is already loaded and unfinished, so play resumes without loading it
        // again or showing its tutorial.
        if (scene && scene->level == level && !completed) {
            map.pendingState = GameState::LevelIntro;
            map.zoomSpeed = kClosingSpeed;
            return true;
        }
        // Staying within the loaded scene's chapter leads to NextLevel; another chapter, or no
        // scene at all, needs LoadLevel.
        map.pendingState = scene && LevelChapter(level) == LevelChapter(scene->level) ? GameState::NextLevel
                                                                                      : GameState::LoadLevel;
        const std::string_view picture = map.selected < kWaypointTableSize
                                             ? TutorialPictures[static_cast<std::size_t>(map.selected)]
                                             : std::string_view{};
        // The tutorial appears only at the edge of the player's progress. With maxReached at 5,
        // starting waypoint 3 again goes straight to the level.
        if (!picture.empty() && map.maxReached <= map.selected) {
            // "ru_intro.dds" → "ru_intro_symbols.dds": the same picture, its balls with symbols.
            const std::size_t dot = picture.rfind('.');
            map.tutorialTexture = map.tutorialSymbols && dot != std::string_view::npos
                                      ? GetTexture(std::string(picture.substr(0, dot)) + "_symbols" + std::string(picture.substr(dot)))
                                      : GetTexture(picture);
            // At 400 a second the window takes 0.75 seconds to slide in. The map stays open until
            // OK is clicked.
            map.tutorialOffset = 300;
            map.tutorialShown = true;
        } else {
            map.zoomSpeed = kClosingSpeed;
        }
        return true;
    }
    // 4. Menu.
    if (Touches(pointerModel, p, map.buttonModel, map.menuPlacement)) {
        map.zoomSpeed = kClosingSpeed;
        map.pendingState = GameState::Window;
        // A finished level cannot be resumed, so the in-game menu is selected and pendingState
        // stays at Window.
        if (hooks.levelCompleted && hooks.levelCompleted()) {
            if (hooks.selectWindow) hooks.selectWindow("IngameMenu");
            return true;
        }
        // With an unfinished level, Menu leads to the window only in front-end mode; otherwise the
        // player goes back into the level.
        if (!(hooks.frontEndMode && hooks.frontEndMode())) map.pendingState = GameState::LevelIntro;
        return true;
    }
    return false;
}

void ScareMapFish(WorldMap& map, const Vec3& origin, const Vec3& direction, RandomGenerator& random) {
    for (int s = 0; s < kShoalCount; ++s)
        if (ShoalShown(map, s)) ScareFish(map.shoals[static_cast<std::size_t>(s)], origin, direction, random);
}

}  // namespace bw
