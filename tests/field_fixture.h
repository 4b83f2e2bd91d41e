// Fields for the tests of the trains. RulesFieldTest plays on a Rules of its own with its effects
// recorded: the rules alone. FieldTest plays on a Game of its own with the scene's effects, for
// the tests that watch the features too (tokens, fish, emitters, sounds): the state the rules
// read is set for a straight track, sounds and emitters are recorded, the clock is manual and the
// game's generator seeded.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/effects.h"
#include "audio/sound.h"
#include "features/bonus.h"
#include "features/crusher.h"
#include "features/emitter.h"
#include "features/fish.h"
#include "features/floating_text.h"
#include "features/rank.h"
#include "game/shooter.h"
#include "render/camera.h"
#include "resources/model.h"
#include "game/ball_field.h"
#include "game/game_flow.h"
#include "game/level_params.h"
#include "game/score.h"
#include "platform/clock.h"
#include "app/game.h"
#include "game/rule_effects.h"
#include "game/rules.h"
#include "game/train.h"
#include "platform/rand.h"

namespace bw::testing {

// A straight track along +x at the height of the shots, 2000 units long before the drop.
inline void FillTestTrack(Track& track) {
    const Vec3 path[] = {{-1000, 40, 100}, {1000, 40, 100}};
    ASSERT_TRUE(FillTrack(track, path, 2, 1));
}

// Ball k of train t (0 is the first ball in front of the pusher).
inline Ball& BallAt(Train& t, int k) {
    Ball* b = t.next;
    while (k-- > 0) b = b->next;
    return *b;
}
inline int BallCount(const Train& t) {
    int n = 0;
    for (const Ball* b = t.next; b; b = b->next) ++n;
    return n;
}
inline std::vector<int> Colours(const Train& t) {
    std::vector<int> out;
    for (const Ball* b = t.next; b; b = b->next) out.push_back(b->colour);
    return out;
}

// What drawing does to world positions, without drawing.
inline void RefreshWorldPositions(BallField& field) {
    for (int i = 0; i < field.trainCount; ++i) {
        Train& t = *field.trains[static_cast<std::size_t>(i)];
        for (Ball* b = &t; b; b = b->next)
            if (b->kind != BallKind::Flying) b->worldPos = PointAt(*t.track, b->pos);
    }
}

// A train on track with the given colours (pusher first, then front-ward), its pusher at
// pusherPos and every ball coupled at exact spacing.
inline Train& PlaceTrain(Rules& rules, RuleEffects& fx, float pusherPos, std::initializer_list<int> colours,
                         const Track& track) {
    rules.levelParams.NumBallsInTrain = static_cast<int>(colours.size());
    SpawnTrain(rules, fx, track);
    Train& t = *rules.ballField.trains[static_cast<std::size_t>(rules.ballField.trainCount - 1)];
    Ball* b = t.next;
    for (int c : colours) {
        b->colour = c;
        b = b->next;
    }
    t.pos = pusherPos;
    ResolveChain(t, t);
    RefreshWorldPositions(rules.ballField);
    return t;
}

// Opens a gap of `units` world units in front of ball k of train t.
inline void OpenGap(BallField& field, Train& t, int k, float units) {
    Ball& rear = BallAt(t, k);
    rear.joinedNext = false;
    rear.next->joinedPrev = false;
    for (Ball* b = rear.next; b; b = b->next) b->pos += units / t.track->totalLength;
    RefreshWorldPositions(field);
}

class RulesFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        LevelParams& p = rules.levelParams;
        p.NumColors = 4;
        p.NumBallsInTrain = 10;
        p.NumNeeds = 1000;
        p.Power = 40;
        p.ThrowSpeed = 600;
        rules.scoring.levelProgress.needed = 1000;
        FillTestTrack(rules.tracks.track1);
        rules.tracks.pathsLoaded = 1;
    }

    float L() const { return rules.tracks.track1.totalLength; }
    Train& PlaceTrain(float pusherPos, std::initializer_list<int> colours) {
        return testing::PlaceTrain(rules, fx, pusherPos, colours, rules.tracks.track1);
    }
    void OpenGap(Train& t, int k, float units) { testing::OpenGap(rules.ballField, t, k, units); }
    void ClearField() { ClearBallField(rules.ballField, fx); }
    int Sounds(std::string_view file) const {
        int n = 0;
        for (const std::string& s : fx.Names(RecordingRuleEffects::What::Sound)) n += s == file ? 1 : 0;
        return n;
    }

    std::unique_ptr<Rules> owned_ = std::make_unique<Rules>();
    Rules& rules = *owned_;
    RecordingRuleEffects fx;
    ManualClock clock{1000};
    ScopedClock scopedClock{clock};
};

// The game a field fixture plays on, made before the fixture that is bound to it.
struct OwnedGame {
    std::unique_ptr<Game> owned = std::make_unique<Game>();
};

// The field on a game with its scene: FieldTest plays on a Game of its own, which its tests reach
// through game().
class GameFieldTest : public ::testing::Test {
protected:
    explicit GameFieldTest(Game& game) : game_(game) {}
    Game& game() const { return game_; }

    void SetUp() override {
        Game& g = game();
        g.random.Seed(1);
        ClearBallField(g.ballField, g.effects);
        g.ballField.fishTimer = 0;
        g.ballField.colourCount = 4;
        g.ballField.trackProgress = {kOffTrackProgress, kOffTrackProgress};
        g.ballField.levelLost = false;
        g.levelParams = {};
        g.levelParams.NumColors = 4;
        g.levelParams.NumBallsInTrain = 10;
        g.levelParams.NumNeeds = 1000;
        g.levelParams.Power = 40;
        g.levelParams.ThrowSpeed = 600;
        g.gameFlow.gamePaused = false;
        g.gameFlow.failedAttempts = 0;
        g.gameFlow.ballBrightnessTarget = 1;
        g.scoring = {};
        g.scoring.levelProgress.needed = 1000;
        g.bonusState = {};
        g.levelFish.saved = g.levelFish.bonus = 0;
        g.rankIndex = 0;
        g.shooter = {};
        g.camera = {};
        ClearTokensAndFish();
        previousFishModels_ = std::exchange(g.levelFish.list.models, &FishModel);
        g.crushers.one = g.crushers.two = Crusher{};
        ClearFloatingTexts(g.playfieldTexts);
        previousSounds_ = SetSoundLog(&sounds);
        previousEmitters_ = std::exchange(g.emitterState.log, &emitters);
        FillTestTrack(g.tracks.track1);
        g.tracks.pathsLoaded = 1;
    }

    void TearDown() override {
        Game& g = game();
        ClearBallField(g.ballField, g.effects);
        g.ballField.shadowBuffer.reset();  // made on a test's device
        CloseSoundBuffers();  // the rules' sounds, refused without a decoder, are forgotten
        SetSoundLog(previousSounds_);
        g.emitterState.log = previousEmitters_;
        ClearTokensAndFish();
        g.levelFish.list.models = previousFishModels_;
        g.tracks.pathsLoaded = 0;
        g.ballField.levelLost = false;
    }

    Track& Track1() const { return game().tracks.track1; }
    BallField& Field() const { return game().ballField; }
    float L() const { return Track1().totalLength; }

    Train& PlaceTrain(float pusherPos, std::initializer_list<int> colours) {
        return PlaceTrain(pusherPos, colours, Track1());
    }
    Train& PlaceTrain(float pusherPos, std::initializer_list<int> colours, const Track& track) {
        return testing::PlaceTrain(game(), game().effects, pusherPos, colours, track);
    }
    static Ball& BallAt(Train& t, int k) { return testing::BallAt(t, k); }
    static int BallCount(const Train& t) { return testing::BallCount(t); }
    static std::vector<int> Colours(const Train& t) { return testing::Colours(t); }
    void RefreshWorldPositions() { testing::RefreshWorldPositions(Field()); }
    void OpenGap(Train& t, int k, float units) { testing::OpenGap(Field(), t, k, units); }

    void ClearTokensAndFish() {
        game().bonusTokens.Clear();
        game().levelFish.list.Clear();
    }
    // Fish need a model; until models load, every fish gets this one.
    static Model* FishModel(std::string_view) {
        static Model model;
        model.frames = 30;
        return &model;
    }
    // A fish riding in ball's bubble.
    Fish* PutFishIn(Ball& ball) {
        Fish* f = CreateFish(game().levelFish.list, "Fish1", "fish.dds", {}, {-500, 100, 100, 500, 300, 300}, 1, 1, 1,
                             game().random);
        f->ball = &ball;
        f->state = FishState::InBubble;
        f->fromBubble = true;
        return f;
    }
    std::vector<int> TokenKinds() {
        std::vector<int> kinds;
        for (const BonusToken* t : game().bonusTokens) kinds.push_back(static_cast<int>(t->kind));
        return kinds;
    }

    SoundLog sounds;
    EmitterLog emitters;
    ManualClock clock{1000};
    ScopedClock scopedClock{clock};

private:
    Game& game_;
    SoundLog* previousSounds_ = nullptr;
    EmitterLog* previousEmitters_ = nullptr;
    FishModelSource previousFishModels_ = nullptr;
};

class FieldTest : private OwnedGame, public GameFieldTest {
protected:
    FieldTest() : GameFieldTest(*owned) {}
};

}  // namespace bw::testing
