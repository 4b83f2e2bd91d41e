/*
 * Runs fish through a small cycle of states: NewTarget picks a point, Swimming heads for it and
 * asks for the next one on arrival. A bubble fish starts in InBubble, tied to its ball, until
 * FreeFish marks it JustFreed; the next UpdateFish sends it off and reports it, and
 * UpdateLevelFish then counts it. At a level change AgeFish must come before KeepFishForLevel,
 * which tells old scenery from new by age.
 */
#include "features/fish.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/effects.h"
#include "features/emitter.h"
#include "features/floating_text.h"
#include "game/ball_field.h"
#include "game/level_params.h"
#include "platform/rand.h"
#include "resources/model.h"
#include "resources/resource_cache.h"

namespace bw {

namespace {

// The result stays below 1 as long as the generator returns at most 32767.
float Random01(RandomGenerator& random) { return static_cast<float>(random.Next()) / 32768.0f; }

// Unlinks and frees every fish of list for which drop is true.
template <typename Drop>
void DropFish(FishList& list, Drop drop) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (drop(**it)) list.Erase(it);
}

// Picks a point in the fish's box in whole units from its lower corner: an axis from -300 to 300
// gives w = 600 and offsets 0 to 599. An axis less than one unit wide uses its lower bound, as the
// remainder by zero is undefined. The turn weight of 1 makes the fish begin its turn gently.
void ChooseTarget(Fish& f, RandomGenerator& random) {
    for (int axis = 0; axis < 3; ++axis) {
        const float lo = f.bounds[static_cast<std::size_t>(axis)];
        const int w = static_cast<int>(f.bounds[static_cast<std::size_t>(axis) + 3] - lo);
        const float v = w != 0 ? lo + static_cast<float>(random.Next() % w) : lo;
        (axis == 0 ? f.target.x : axis == 1 ? f.target.y : f.target.z) = v;
    }
    f.turnWeight = 1;
}

// The rotation that turns +z toward direction d.
Quat Facing(const Vec3& d) {
    // Builds three perpendicular unit axes and stores them as matrix rows. The direction must not
    // be zero, which UpdateFish checks before calling.
    const Vec3 z = Normalize(d);
    Vec3 up{0, 1, 0};
    // When the direction is almost vertical, its cross product with the y axis nearly vanishes and
    // gives no usable side axis, so x serves as the up vector instead.
    if (std::fabs(Dot(z, up)) > 0.999f) up = {1, 0, 0};
    const Vec3 x = Normalize(Cross(up, z));
    const Vec3 y = Cross(z, x);
    Mat4 m;
    m.m[0][0] = x.x, m.m[0][1] = x.y, m.m[0][2] = x.z;
    m.m[1][0] = y.x, m.m[1][1] = y.y, m.m[1][2] = y.z;
    m.m[2][0] = z.x, m.m[2][1] = z.y, m.m[2][2] = z.z;
    return QuaternionRotationMatrix(m);
}

}  // namespace

void ClearFishList(FishList& list) { list.Clear(); }

Fish* CreateFish(FishList& list, std::string_view model, std::string_view texture, Vec3 position,
                 const std::array<float, 6>& bounds, float scale1, float scale2, std::int32_t env,
                 RandomGenerator& random) {
    if (position.x > 99998) {
        position.x = bounds[0] + (bounds[3] - bounds[0]) * Random01(random);
        position.y = bounds[1] + (bounds[4] - bounds[1]) * Random01(random);
        position.z = bounds[2] + (bounds[5] - bounds[2]) * Random01(random);
    }
    char path[128];
    std::snprintf(path, sizeof path, "Models\\Common\\%.*s", static_cast<int>(model.size()), model.data());
    Model* m = list.models ? list.models(path) : GetModel(path);
    if (!m) return nullptr;
    auto* f = new Fish;
    // Random starting frames and dash phases keep fish created together from moving in step.
    f->animFrame = 60 * Random01(random);
    f->dashPhase = Random01(random);
    f->model = m;
    f->texture = GetTexture(texture.empty() ? std::string_view(m->textureName) : texture);
    f->position = position;
    f->bounds = bounds;
    f->drawScale = scale1;
    // The fish starts at scale1 and grows while swimming toward a size between the two scales: for
    // 1 and 2, a draw of 0.5 gives 1.5.
    f->targetScale = scale1 + (scale2 - scale1) * Random01(random);
    f->env = env;
    list.PushBack(f);
    return f;
}

void SpawnLevelFish(LevelFish& fish, const LevelParams& level, RandomGenerator& random) {
    // The clamp keeps the index inside the level's fish array whatever count the level holds.
    const int entries = std::clamp(level.fishCount, 0, kMaxLevelFish);
    for (int e = 0; e < entries; ++e) {
        const FishEntry& entry = level.fish[static_cast<std::size_t>(e)];
        for (int n = 0; n < entry.count; ++n)
            CreateFish(fish.list, entry.model, entry.texture, {99999, 0, 0}, entry.bounds, entry.scale1, entry.scale2,
                       level.Env, random);
    }
}

void CreateBubbleFish(LevelFish& fish, const LevelParams& level, Ball& ball, RandomGenerator& random) {
    const int entries = std::clamp(level.fishCount, 0, kMaxLevelFish);
    for (int e = 0; e < entries; ++e) {
        const FishEntry& entry = level.fish[static_cast<std::size_t>(e)];
        if (entry.inBubble != 1) continue;
        // The position is a placeholder, since UpdateFish takes it from the ball while the fish
        // rides. The box matters only once the fish is free and picks targets of its own.
        Fish* f = CreateFish(fish.list, entry.model, entry.texture, {0, 0, 0}, {-500, 100, 100, 500, 300, 300},
                             entry.scale1, entry.scale2, level.Env, random);
        if (!f) return;
        f->ball = &ball;
        f->state = FishState::InBubble;
        f->fromBubble = true;
        f->age = 0;
        // Replaces the target size drawn in CreateFish with 0.8 to 1.1 times scale2.
        f->targetScale = (0.8f + 0.3f * Random01(random)) * entry.scale2;
        return;
    }
}

void TrySpawnBubble(LevelFish& fish, const LevelParams& level, BallField& field, RandomGenerator& random) {
    bool held = false;
    for (int i = 0; i < field.trainCount; ++i) {
        Train& train = *field.trains[static_cast<std::size_t>(i)];
        for (const Ball* b = train.next; b && !held; b = b->next) held = b->bubbleState == BubbleState::Holding;
        if (held) return;  // only one bubble is held at a time
        if (field.fishTimer > 0) continue;
        for (Ball* b = train.next; b; b = b->next) {
            // Only plain balls of an ordinary colour, without a bubble and already past the start
            // of the track, qualify.
            if (b->kind != BallKind::Normal || b->bubbleState != BubbleState::None ||
                b->colour >= BallColour::FirstSpecial || !(b->pos > 0))
                continue;
            b->bubbleHold = 0;
            // The draw is made per qualifying ball and per call, so a longer train gets a bubble
            // sooner.
            if (random.Next() % 400 != 3) continue;
            PlaySound("Sound\\Fish_In.ogg");
            b->bubbleT = 0;
            b->bubbleState = BubbleState::Growing;
            CreateBubbleFish(fish, level, *b, random);
            // Grows with the fish saved: 55 after none, 70 after three. Being above 0, it also
            // keeps the remaining trains from starting a bubble in this same call.
            field.fishTimer = 55.0f + 5.0f * static_cast<float>(fish.saved);
            break;
        }
    }
}

void FreeFish(LevelFish& fish, FloatingTextPool& texts, Ball& ball) {
    for (Fish* f : fish.list) {
        if (f->ball != &ball) continue;
        PlaySound("Sound\\Fish_Explode.ogg");
        SpawnFloatingText(texts, "text_font.gfd", "FISH SAVED!", 0xbb44bbbbu, ball.worldPos.x,
                          ball.worldPos.y + 60, ball.worldPos.z, 0, 0.95f, 1.33f);
        // Cutting the link here means that a later DeleteFishOf for the same ball no longer finds
        // this fish. The reward is not given here but when UpdateFish handles the new state.
        f->ball = nullptr;
        f->state = FishState::JustFreed;
    }
}

// Must run before the ball's memory goes away, because a riding fish reads its ball's position and
// scale.
void DeleteFishOf(LevelFish& fish, Ball& ball) {
    DropFish(fish.list, [&ball](const Fish& f) { return f.ball == &ball; });
}

bool UpdateFish(Fish& f, float dt, EmitterState* sparkles, RandomGenerator& random) {
    bool freed = false;
    // The weight is the share of the old heading kept per call, so the turn starts slowly and
    // tightens: 1.8 seconds after a new target it is 0.99, and a call closes one hundredth of the
    // remaining angle.
    f.turnWeight = f.turnWeight > 0 ? f.turnWeight - dt / 180 : 0;
    if (f.state == FishState::InBubble && f.ball) {
        f.orientation = QuaternionMultiply(f.orientation, QuaternionRotationAxis({0, 1, 0}, 0.5f * kPi / 180));
        // The lift follows the ball's scale: at 1.2 the fish sits 5 units above the ball's centre.
        f.position = {f.ball->worldPos.x, f.ball->worldPos.y + (f.ball->scale - 1) * 25, f.ball->worldPos.z};
    }
    // Handled before the swimming step, so the fish already moves in the frame in which it is
    // reported.
    if (f.state == FishState::JustFreed) {
        const int a = random.Next() % 100 - 50;
        const int b = random.Next() % 100 - 50;
        freed = true;
        f.state = FishState::Swimming;
        f.fromBubble = true;
        // This first target ignores the box: 550 to 649 units along x, 200 up, and up to 50 to
        // either side in z.
        f.target = {f.position.x + static_cast<float>(b) + 600, f.position.y + 200, f.position.z + static_cast<float>(a)};
        f.turnWeight = 1;
        f.speed = 70;
        if (sparkles) CreatePresetEmitter(*sparkles, random, EmitterPreset::FishSparkle, f.position);
    }
    if (f.state == FishState::NewTarget) {
        ChooseTarget(f, random);
        f.state = FishState::Swimming;
    }
    float extra = 0;
    if (f.state == FishState::Swimming) {
        f.dashPhase += 0.5f * dt;
        // The phase passes 1 after two seconds. A fish that is not dashing then has one chance in
        // ten to start a dash, which lasts for the next run of the phase; otherwise the phase just
        // restarts.
        if (f.dashPhase > 1 && !f.dashing && random.Next() % 10 == 5) {
            f.dashing = true;
            f.dashPhase = 0;
        }
        if (f.dashPhase > 1) {
            f.dashing = false;
            f.dashPhase = 0;
        }
        // The sine adds nothing at either end of the dash and 50 in the middle, so the speed
        // changes without a jump.
        if (f.dashing) extra = 50 * std::sin(kPi * f.dashPhase);
        const Vec3 toTarget = f.target - f.position;
        if (LengthSq(toTarget) > 0) f.targetOrientation = Facing(toTarget);
        f.orientation = QuaternionSlerp(f.targetOrientation, f.orientation, f.turnWeight);
        const Vec3 forward = Normalize(TransformNormal({0, 0, 1}, MatrixRotationQuaternion(f.orientation)));
        // The fish moves along its current heading, not straight at the target, which gives curved
        // paths.
        f.position += forward * ((f.speed + extra) * f.targetScale * f.speedFactor * dt);
        // A freed fish slows from 70 to 40 in about 0.75 seconds; a new one, created with speed 0,
        // is set to 40 here.
        f.speed = f.speed > 40 ? f.speed - 40 * dt : 40;
        if (f.drawScale < f.targetScale) f.drawScale = std::fmin(f.drawScale + 0.3f * dt, f.targetScale);
        if (Length(f.position - f.target) < 20) f.state = FishState::NewTarget;
    }
    if (f.model && f.model->frames > 0) {
        // The animation keeps pace with the swimming speed. A fish still in its bubble has speed
        // 0, so its frame stands still.
        f.animFrame += (f.speed + extra) * f.speedFactor * dt * 1.5f * f.targetScale;
        if (f.animFrame >= static_cast<float>(f.model->frames)) f.animFrame -= static_cast<float>(f.model->frames);
    }
    return freed;
}

void UpdateLevelFish(LevelFish& fish, float dt, EmitterState& sparkles, RandomGenerator& random) {
    for (Fish* f : fish.list) {
        if (!UpdateFish(*f, dt, &sparkles, random)) continue;
        fish.bonus += 1500;
        fish.saved += 1;
    }
}

void ScareFish(FishList& list, const Vec3& origin, const Vec3& direction, RandomGenerator& random) {
    const Vec3 d = Normalize(direction);
    for (Fish* f : list) {
        // The distance from the fish to the ray (behind the origin: to the origin).
        const Vec3 w = f->position - origin;
        // Clamping at 0 measures fish behind the origin from the origin itself, not from the line
        // extended backwards.
        const float along = std::fmax(0.0f, Dot(w, d));
        const bool hit = LengthSq(w - d * along) < 30 * 30;
        if (hit) {
            // A factor still near 1 means the ray has only just reached the fish. Without this
            // test a new target would be picked on every call while the ray stays on it.
            if (f->speedFactor < 1.1f) ChooseTarget(*f, random);
            f->speedFactor = 2.5f;
        } else {
            f->speedFactor = 1;
        }
    }
}

void AgeFish(LevelFish& fish) {
    for (Fish* f : fish.list) ++f->age;
}

// Scenery spawned for the new level still has age 0 and survives the first test, provided its
// environment matches. The random draw is made only for freed fish that passed both tests.
void KeepFishForLevel(LevelFish& fish, std::int32_t env, RandomGenerator& random) {
    DropFish(fish.list, [env, &random](const Fish& f) {
        if (!f.fromBubble && f.age > 0) return true;  // scenery of the old level
        if (f.env != env || env < 0) return true;
        return f.fromBubble && random.Next() % 2 == 0;
    });
}

// The distance equals the offset FishWorld adds to fish of age 0 during the slide, so freed fish
// keep their place relative to the new scene when that offset ends.
void ShiftFreedFish(LevelFish& fish) {
    for (Fish* f : fish.list) {
        if (!f->fromBubble) continue;
        f->position.x -= 1626;
        f->bounds[0] -= 1626;
    }
}

}  // namespace bw
