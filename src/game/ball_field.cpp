#include "game/ball_field.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "game/ball_material.h"
#include "game/bonus_state.h"
#include "game/rule_effects.h"
#include "game/rules.h"
#include "game/score.h"
#include "game/shot.h"
#include "platform/clock.h"
#include "render/draw_states.h"
#include "resources/model.h"
#include "resources/resource_cache.h"

namespace bw {


namespace {

// Index of a track in the per-track tables: 1 for track2, 0 for everything else.
int TrackIndex(const Tracks& tracks, const Track* track) { return track == &tracks.track2 ? 1 : 0; }
const Track& TrackOfIndex(const Tracks& tracks, int k) { return k == 1 ? tracks.track2 : tracks.track1; }

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

void FreeEverything(BallField& field) {
    for (auto& slot : field.trains) {
        if (!slot) continue;
        Ball* b = slot->next;
        while (b) {
            Ball* next = b->next;
            delete b;
            b = next;
        }
        slot.reset();
    }
    field.trainCount = 0;
    field.flying.Clear();
    field.bursting.Clear();
}

// Another train on t's track whose pusher is further along.
bool TrainAhead(const BallField& field, const Train& t) {
    for (int j = 0; j < field.trainCount; ++j) {
        const Train& u = *field.trains[static_cast<std::size_t>(j)];
        if (&u != &t && u.track == t.track && u.pos > t.pos) return true;
    }
    return false;
}

// Train i (at the given front) has caught up with another train of its track: it takes over
// the other's balls and the other is removed. Returns the slot removed, or −1.
int MergeWithTrainAhead(BallField& field, RuleEffects& fx, int i, Ball& front) {
    Train& t = *field.trains[static_cast<std::size_t>(i)];
    const float reach = 26.0f / t.track->totalLength;
    for (int j = 0; j < field.trainCount; ++j) {
        if (j == i) continue;
        Train& u = *field.trains[static_cast<std::size_t>(j)];
        // The cheap tests first; Touching looks the two points up on the track.
        if (u.track != t.track || u.finished || std::fabs(u.pos - front.pos) > reach || !Touching(u, u, front))
            continue;
        if (Ball* first = u.next) {
            // The gap closes by the chain rules.
            front.next = first;
            first->prev = &front;
            front.joinedNext = false;
            first->joinedPrev = false;
        }
        front.speed = -150;  // the front bounces back
        u.next = nullptr;
        RemoveTrain(field, fx, j);
        return j;
    }
    return -1;
}

// A train's balls hang off its pusher and are never appended to (they join anywhere along it),
// so they stay a plain chain rather than an owning list: this cuts off and deletes every ball in
// front of b, front-most last.
void DeleteBallsInFront(RuleEffects& fx, Ball& b) {
    for (Ball* x = b.next; x;) {
        Ball* next = x->next;
        DeleteBall(fx, x);
        x = next;
    }
    b.next = nullptr;
}

// Bombs and jokers are never tested for the loss, so a train left with nothing but such balls,
// all of them past the end of its track, would roll on for ever and keep the level from ending:
// the crusher takes them, and the train runs out as an empty one.
void CrushSpecialsPastTheEnd(RuleEffects& fx, Train& t) {
    if (!t.next) return;
    for (const Ball* b = t.next; b; b = b->next)
        if (b->colour < BallColour::FirstSpecial || !(b->pos > 1.02f)) return;
    DeleteBallsInFront(fx, t);
    t.joinedNext = false;
}

Mat4 ScaleRotateTranslate(const Vec3& scale, const Quat& rotation, const Vec3& at) {
    Mat4 m = MatrixScaling(scale.x, scale.y, scale.z) * MatrixRotationQuaternion(rotation);
    m.m[3][0] = at.x;
    m.m[3][1] = at.y;
    m.m[3][2] = at.z;
    return m;
}

// What drawing ball b in drawing pass `pass` takes from the frame, in the order the passes draw:
// whether it is shown, the wobble of a bubble (advanced by the bubble's far half, pass 1) and
// its lift. A swelling bubble lifts its ball, and balls near the aim point of a charged
// whirlpool jitter upward by a fresh draw each pass.
void PrepareBall(Rules& rules, Ball& b, int pass, float dt) {
    if (b.isBomb) return;
    if (b.pos < 0 || b.pos > 1.1f) {
        b.hidden = true;
        return;
    }
    b.hidden = false;
    if (b.kind == BallKind::Pusher) return;
    const std::size_t k = static_cast<std::size_t>(pass);
    b.drawWobble[k] = b.wobblePhase;
    if (b.bubbleState != BubbleState::None) b.wobblePhase += 2 * kPi * dt;
    float lift = 25 * (b.scale - 1);
    if (rules.bonusState.whirlpoolShots > 0) {
        const float dx = b.worldPos.x - rules.shooter.whirlAimX, dz = b.worldPos.z - rules.shooter.whirlAimZ;
        const float distance = std::sqrt(dx * dx + dz * dz);
        if (distance < 50) lift += 5 * (static_cast<float>(rules.random.Next()) / 32768.0f) + 0.3f * (50 - distance);
    }
    b.drawLift[k] = lift;
}

// The world matrix of an ordinary ball in drawing pass `pass`, as PrepareBall readied it.
Mat4 OrdinaryBallWorld(const Ball& b, int pass) {
    const std::size_t k = static_cast<std::size_t>(pass);
    Vec3 scale{b.scale, b.scale, b.scale};
    if (b.bubbleState != BubbleState::None) {
        scale.x *= 1 + 0.1f * std::sin(b.drawWobble[k]);
        scale.z *= 1 + 0.1f * std::cos(b.drawWobble[k]);
    }
    const Vec3 at = b.worldPos + Vec3{0, b.drawLift[k], 0};
    return ScaleRotateTranslate(scale, b.orientation, at);
}

void DrawBall(Device& device, const Ball& b, int pass) {
    if (b.isBomb) {
        const Mat4 world = ScaleRotateTranslate({1, 1, 1}, b.orientation, b.worldPos);
        DrawModel(device, world, b.model, 10);
        DrawModel(device, world, b.model2, static_cast<int>(GetTickCount() % 1000 / 64));
        return;
    }
    if (b.pos < 0 || b.pos > 1.1f) return;
    if (b.kind == BallKind::Pusher) {
        if (!b.model && !b.model2) return;
        const Mat4 frame = Inverse(MatrixLookAtLH(b.worldPos, b.aheadPoint, {0, 1, 0}));
        DrawModel(device, frame, b.model, 0);
        DrawModel(device, MatrixRotationX(250 * b.pos) * frame, b.model2, 0);
        return;
    }
    if (!b.model) return;
    DrawModel(device, OrdinaryBallWorld(b, pass), b.model, 0);
}

// Whether b is drawn as one sphere with OrdinaryBallWorld (not a bomb, not a pusher, shown).
bool IsOrdinaryBallShown(const Ball& b) {
    return !b.isBomb && b.kind != BallKind::Pusher && !(b.pos < 0 || b.pos > 1.1f) && b.model;
}

// The bubbles' render state: blended by the bubble texture's alpha times the material's (the
// bubble's transparency), writing no depth so that both its halves and the fish inside show.
// Made and undone as one value: the stage-0 operations it replaces come back as they were.
class BubbleStates {
public:
    BubbleStates(Device& device, BallMaterialState& looks) : device_(device), saved_(device.Current(kStages)) {
        device.Apply(kBlended.ZWrite(false).With(kStages));
        device.SetTexture(0, BallTexture(looks, "Puz.dds"));
    }
    ~BubbleStates() {
        device_.Apply(saved_);
        device_.Apply(kOpaque.With(kUsualWinding).ZWrite(true));
    }
    BubbleStates(const BubbleStates&) = delete;
    BubbleStates& operator=(const BubbleStates&) = delete;

private:
    static constexpr const DrawState& kStages = kModulateTextureAndAlpha;
    Device& device_;
    DrawState saved_;
};

}  // namespace

BallField::~BallField() {
    StopForgetting(this);
    FreeEverything(*this);
}

namespace {
// The burst models are the cache's: a field that holds them drops them when the cache is released.
void ForgetModelsOnRelease(BallField& field) {
    if (!field.burstModelLarge && !field.burstModelSmall) return;
    ForgetOnRelease(&field, [&field] { field.burstModelLarge = field.burstModelSmall = nullptr; });
}
}  // namespace

namespace {
// Moves every element of from onto the end of to, in order.
void TakeList(IntrusiveList<Ball>& to, IntrusiveList<Ball>& from) {
    while (Ball* b = from.PopFront()) to.PushBack(b);
}
}  // namespace

BallField& BallField::operator=(BallField&& other) noexcept {
    if (this == &other) return *this;
    FreeEverything(*this);
    trains = std::move(other.trains);
    TakeList(flying, other.flying);
    TakeList(bursting, other.bursting);
    shadowBuffer = std::move(other.shadowBuffer);
    burstModelLarge = std::exchange(other.burstModelLarge, nullptr);
    burstModelSmall = std::exchange(other.burstModelSmall, nullptr);
    ForgetModelsOnRelease(*this);
    spawnThreshold = other.spawnThreshold;
    fishTimer = other.fishTimer;
    trainCount = other.trainCount;
    other.trainCount = 0;
    colourCount = other.colourCount;
    trackProgress = other.trackProgress;
    drawList.clear();
    drawByColour.clear();
    drawWorlds.clear();
    other.drawList.clear();
    other.drawByColour.clear();
    other.drawWorlds.clear();
    colourStart = other.colourStart = {};
    levelLost = other.levelLost;
    return *this;
}

void DeleteBall(RuleEffects& fx, Ball* ball) {
    if (!ball) return;
    fx.BallDeleted(*ball);
    delete ball;
}


bool CreateFieldDeviceObjects(BallField& field, Device& device) {
    field.shadowBuffer = device.CreateVertexBuffer(38400, Usage::WriteOnly | Usage::Dynamic, Fvf::Model, Pool::Default);
    field.burstModelLarge = GetModel("Models\\Common\\BallBlow");
    field.burstModelSmall = GetModel("Models\\Common\\BallBlow01");
    ForgetModelsOnRelease(field);
    return field.shadowBuffer != nullptr;
}

void AddBurstingBall(BallField& field, RandomGenerator& random, const Vec3& position, std::int32_t colour,
                     std::int32_t burstSize) {
    Ball* b = new Ball;
    InitBall(*b, random);
    b->worldPos = position;
    b->colour = colour;
    b->burstSize = burstSize;
    field.bursting.PushBack(b);
}

void RemoveTrain(BallField& field, RuleEffects& fx, int index) {
    if (index < 0 || index >= field.trainCount) return;
    auto& slot = field.trains[static_cast<std::size_t>(index)];
    fx.StopEmitter(slot->fireEmitter);
    DeleteBallsInFront(fx, *slot);
    slot.reset();
    for (int j = index; j + 1 < field.trainCount; ++j)
        field.trains[static_cast<std::size_t>(j)] = std::move(field.trains[static_cast<std::size_t>(j + 1)]);
    --field.trainCount;
}

void ClearBallField(BallField& field, RuleEffects& fx) {
    while (field.trainCount > 0) RemoveTrain(field, fx, field.trainCount - 1);
    while (Ball* s = field.flying.PopFront()) {
        fx.StopEmitter(s->trailEmitter);
        DeleteBall(fx, s);
    }
    field.bursting.Clear();
    field.fishTimer = 25;
}

void UpdateBallField(Rules& rules, RuleEffects& fx, float dt) {
    BallField& field = rules.ballField;
    const Tracks& tracks = rules.tracks;
    const LevelProgress& progress = rules.scoring.levelProgress;
    if (rules.gameFlow.gamePaused) return;

    // 1-3. Fish timer, combo window, bonus timers.
    field.fishTimer -= dt;
    TickComboWindow(rules.scoring, dt);
    TickBonusTimers(rules.bonusState, fx, dt);

    // 4. Shots.
    UpdateFlyingBalls(rules, fx, dt);

    // 5. Trains.
    bool hadTrain[2] = {false, false};
    bool unfinishedSeen[2] = {false, false};
    float frontAll[2] = {kOffTrackProgress, kOffTrackProgress};
    float frontUnfinished[2] = {kOffTrackProgress, kOffTrackProgress};
    for (int i = 0; i < field.trainCount;) {
        Train& t = *field.trains[static_cast<std::size_t>(i)];
        const int k = TrackIndex(tracks, t.track);
        if (!t.finished) unfinishedSeen[k] = true;

        CrushSpecialsPastTheEnd(fx, t);
        const bool empty = t.next == nullptr;
        const bool ahead = empty && TrainAhead(field, t);
        if (empty && !t.finished) {
            fx.Sound(ahead ? "Sound\\Pusher_Explode.ogg" : "Sound\\Pusher_Acc.ogg", 1);
            t.finished = true;
            t.bonusMark = t.pos;
            t.endBonus = 0;
        }
        if (field.levelLost && t.pos > 1.02f) {
            fx.CrusherAlarm(t.track->crusher, 0);
            RemoveTrain(field, fx, i);
            continue;
        }
        if (!field.levelLost && empty && (t.pos > 1.02f || ahead)) {
            // A pusher that runs out behind another train explodes at once.
            if (t.pos > 1.02f && !ahead) fx.Sound("Sound\\Pusher_Die.ogg", 1);
            fx.CrusherAlarm(t.track->crusher, 0);
            RemoveTrain(field, fx, i);
            continue;
        }
        if (t.spawner && !t.finished && t.pos > field.spawnThreshold && !progress.complete && !field.levelLost) {
            SpawnTrain(rules, fx, *t.track);
            t.spawner = false;
        }

        UpdateTrain(rules, fx, t, dt);

        Ball& front = FrontBall(t);
        hadTrain[k] = true;
        frontAll[k] = std::max(frontAll[k], front.pos);
        if (!t.finished) frontUnfinished[k] = std::max(frontUnfinished[k], front.pos);

        const int removed = MergeWithTrainAhead(field, fx, i, front);
        // When the absorbed train sat in a lower slot this train moved down into slot i − 1, and
        // slot i holds the next train still to be updated.
        i = removed >= 0 && removed < i ? i : i + 1;
    }

    // 6. Crusher alarms.
    if (field.trainCount > 0) {
        for (int k = 0; k < 2; ++k) {
            if (!hadTrain[k]) continue;
            const int crusher = TrackOfIndex(tracks, k).crusher;
            if (frontAll[k] > 1) fx.CrusherSpits(crusher);
            fx.CrusherAlarm(crusher, Clamp01((frontAll[k] - 0.9f) / 0.05f));
        }
    }

    // 7. The balls darken as the leading ball nears a crusher.
    const float lead = std::max(frontUnfinished[0], frontUnfinished[1]);
    rules.gameFlow.ballBrightnessTarget = 1 - 0.6f * Clamp01((lead - 0.9f) / 0.05f);

    // 8. A track never stays empty while the level goes on.
    if (!progress.complete && !field.levelLost) {
        if (!unfinishedSeen[0]) SpawnTrain(rules, fx, tracks.track1);
        if (tracks.pathsLoaded > 1 && !unfinishedSeen[1]) SpawnTrain(rules, fx, tracks.track2);
    }

    // 9. At most one bomb per train goes off per frame, where it is now: the drawing refreshes
    // the place of a ball only while it is on the visible track.
    for (int i = 0; i < field.trainCount; ++i) {
        Train& t = *field.trains[static_cast<std::size_t>(i)];
        for (Ball* b = &t; b; b = b->next) {
            if (b->isBomb && b->bombElapsed > 2.44f) {
                if (b->kind != BallKind::Flying) b->worldPos = PointAt(*t.track, b->pos);
                fx.BombGoesOff(field, *b);
                break;
            }
        }
    }

    // 10. Bubbles, then the fronts are published.
    fx.MayStartBubble(field);
    field.trackProgress = {frontUnfinished[0], frontUnfinished[1]};
}

void SettleBallField(Rules& rules, RuleEffects& fx, float dt) {
    BallField& field = rules.ballField;
    // Whether a ball of each train is being inserted: such a train cannot lose the level.
    std::array<bool, kMaxTrains> inserting{};
    for (int i = 0; i < field.trainCount; ++i)
        for (const Ball* b = field.trains[static_cast<std::size_t>(i)].get(); b; b = b->next)
            if (b->kind == BallKind::Flying) inserting[static_cast<std::size_t>(i)] = true;

    // 1. Ordinary colours: refresh the balls' places, test for the loss, then list them one
    // colour after another. One walk over the trains collects the balls and a counting sort
    // groups them by colour, instead of one walk per colour.
    bool lostNow = false;
    const int colours = std::clamp(field.colourCount, 0, static_cast<int>(BallColour::FirstSpecial));
    std::array<int, BallColour::FirstSpecial + 1>& start = field.colourStart;
    start = {};
    field.drawList.clear();
    for (int i = 0; i < field.trainCount; ++i) {
        Train& t = *field.trains[static_cast<std::size_t>(i)];
        for (Ball* b = &t; b; b = b->next) {
            if (b->colour < 0 || b->colour >= colours || !(b->pos > 0 && b->pos < 1.02f)) continue;
            if (b->kind != BallKind::Flying) {
                b->worldPos = PointAt(*t.track, b->pos);
                b->aheadPoint = PointAt(*t.track, b->pos + 0.01f);
            }
            if (b != &t && b->pos > 1.005f && !field.levelLost && !inserting[static_cast<std::size_t>(i)]) {
                fx.Sound("Sound\\Crusher_Eat.ogg", 1);
                field.levelLost = true;
                lostNow = true;
            }
            if (b->bubbleState == BubbleState::None) {
                field.drawList.push_back(b);
                ++start[static_cast<std::size_t>(b->colour) + 1];
            }
        }
    }
    for (int c = 0; c < colours; ++c) start[static_cast<std::size_t>(c) + 1] += start[static_cast<std::size_t>(c)];
    field.drawByColour.resize(field.drawList.size());
    {
        std::array<int, BallColour::FirstSpecial + 1> fill = start;
        for (Ball* b : field.drawList) field.drawByColour[static_cast<std::size_t>(fill[static_cast<std::size_t>(b->colour)]++)] = b;
    }
    field.drawWorlds.resize(field.drawByColour.size());
    for (int c = 0; c < colours; ++c)
        for (int k = start[static_cast<std::size_t>(c)]; k < start[static_cast<std::size_t>(c) + 1]; ++k) {
            Ball& b = *field.drawByColour[static_cast<std::size_t>(k)];
            PrepareBall(rules, b, 0, 0);
            if (IsOrdinaryBallShown(b)) field.drawWorlds[static_cast<std::size_t>(k)] = OrdinaryBallWorld(b, 0);
        }

    // 2. After a loss or a met quota the balls still waiting before their track are cut away;
    // the pusher moves up to the last of them.
    if (lostNow || rules.scoring.levelProgress.complete) {
        for (int i = 0; i < field.trainCount; ++i) {
            Train& t = *field.trains[static_cast<std::size_t>(i)];
            while (t.next && t.next->pos < -0.2f) {
                Ball* b = t.next;
                t.pos = b->pos;
                t.next = b->next;
                if (b->next) b->next->prev = &t;
                DeleteBall(fx, b);
            }
        }
    }

    // 3. Bursting animations run their frames; one past its model's last frame is gone.
    for (auto it = field.bursting.begin(); it != field.bursting.end(); ++it) {
        Ball* b = *it;
        b->insertT += 30 * dt;
        const Model* model = b->burstSize >= 50 ? field.burstModelLarge : field.burstModelSmall;
        if (static_cast<int>(b->insertT) > static_cast<int>(model ? model->frames : 0)) field.bursting.Erase(it);
    }

    // 4. Bombs and jokers in trains, then the shots in flight. Nothing else refreshes the place
    // of a special ball in a train, so it is taken from the track here.
    for (int i = 0; i < field.trainCount; ++i) {
        Train& t = *field.trains[static_cast<std::size_t>(i)];
        for (Ball* b = t.next; b; b = b->next) {
            if (b->colour < BallColour::FirstSpecial) continue;
            if (b->kind != BallKind::Flying && b->pos > 0 && b->pos < 1.02f) b->worldPos = PointAt(*t.track, b->pos);
            PrepareBall(rules, *b, 0, 0);
        }
    }
    for (Ball* s : field.flying) PrepareBall(rules, *s, 0, 0);

    // 5. Pushers.
    for (int i = 0; i < field.trainCount; ++i) {
        Train& t = *field.trains[static_cast<std::size_t>(i)];
        if (t.pos > 0 && t.pos < 1) PrepareBall(rules, t, 0, 0);
    }

    // 6. Bubbles: the far half, then the near half.
    for (int i = 0; i < field.trainCount; ++i) {
        for (Ball* b = field.trains[static_cast<std::size_t>(i)]->next; b; b = b->next) {
            if (b->bubbleState == BubbleState::None) continue;
            PrepareBall(rules, *b, 1, dt);
            PrepareBall(rules, *b, 2, 0);
        }
    }
}

void DrawBallField(const BallField& field, BallMaterialState& looks, const GameFlow& flow, Device& device) {
    // 1. Ordinary colours, one material per colour, as SettleBallField listed them.
    const int colours = std::clamp(field.colourCount, 0, static_cast<int>(BallColour::FirstSpecial));
    const std::array<int, BallColour::FirstSpecial + 1>& start = field.colourStart;
    // Neighbours in the list that are ordinary balls of one model go in one call, in list order.
    for (int c = 0; c < colours; ++c) {
        SetBallMaterial(looks, flow, device, c, 1, 0);
        const int end = start[static_cast<std::size_t>(c) + 1];
        for (int k = start[static_cast<std::size_t>(c)]; k < end;) {
            const Ball& b = *field.drawByColour[static_cast<std::size_t>(k)];
            if (!IsOrdinaryBallShown(b)) {
                DrawBall(device, b, 0);
                ++k;
                continue;
            }
            int run = k + 1;
            while (run < end && field.drawByColour[static_cast<std::size_t>(run)]->model == b.model &&
                   IsOrdinaryBallShown(*field.drawByColour[static_cast<std::size_t>(run)]))
                ++run;
            DrawModelInstances(device, &field.drawWorlds[static_cast<std::size_t>(k)], static_cast<std::uint32_t>(run - k),
                               b.model, 0);
            k = run;
        }
    }

    // 3. Bursting animations.
    for (const Ball* b : field.bursting) {
        const Model* model = b->burstSize >= 50 ? field.burstModelLarge : field.burstModelSmall;
        if (!model) continue;
        SetBallMaterial(looks, flow, device, b->colour, 1, 0);
        const Vec3& p = b->worldPos;
        DrawModel(device, MatrixRotationY(p.x + p.y + p.z) * MatrixTranslation(p), model,
                  static_cast<int>(b->insertT));
    }

    // 4. Bombs and jokers in trains, then the shots in flight.
    for (int i = 0; i < field.trainCount; ++i) {
        for (const Ball* b = field.trains[static_cast<std::size_t>(i)]->next; b; b = b->next) {
            if (b->colour < BallColour::FirstSpecial) continue;
            SetBallMaterial(looks, flow, device, b->colour, 1, 0);
            DrawBall(device, *b, 0);
        }
    }
    for (const Ball* s : field.flying) {
        SetBallMaterial(looks, flow, device, s->colour, 1, 0);
        DrawBall(device, *s, 0);
    }

    // 5. Pushers.
    device.SetTexture(0, BallTexture(looks, "PusherM.dds"));
    for (int i = 0; i < field.trainCount; ++i) {
        const Train& t = *field.trains[static_cast<std::size_t>(i)];
        if (t.pos > 0 && t.pos < 1) DrawBall(device, t, 0);
    }

    // 6. Bubbles: each ball that holds one is drawn as the bubble, in its colour's material and
    // the bubble texture, over the fish inside it (drawn before the field).
    std::optional<BubbleStates> bubbles;
    for (int i = 0; i < field.trainCount; ++i) {
        for (const Ball* b = field.trains[static_cast<std::size_t>(i)]->next; b; b = b->next) {
            if (b->bubbleState == BubbleState::None) continue;
            if (!bubbles) bubbles.emplace(device, looks);
            SetBallMaterial(looks, flow, device, b->colour, 1 - 0.3f * b->bubbleT, kNoStage);  // the bubble keeps its texture
            // Its far half first, then its near half over it, both seen through.
            device.Apply(kReversedWinding);
            DrawBall(device, *b, 1);
            device.Apply(kUsualWinding);
            DrawBall(device, *b, 2);
        }
    }
}

}  // namespace bw
