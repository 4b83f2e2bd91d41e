// A clean field for the tests of the trains: every global the rules read is reset, sounds,
// emitters, bonus and fish calls are recorded, the clock is manual and the generator seeded.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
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
#include "platform/rand.h"

namespace bw::testing {

class FieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        srand(1);
        ClearBallField(ballField);
        ballField.fishTimer = 0;
        ballField.colourCount = 4;
        ballField.trackProgress = {kOffTrackProgress, kOffTrackProgress};
        levelParams = LevelParams{};
        levelParams.NumColors = 4;
        levelParams.NumBallsInTrain = 10;
        levelParams.NumNeeds = 1000;
        levelParams.Power = 40;
        levelParams.ThrowSpeed = 600;
        levelLost = false;
        gameFlow.gamePaused = false;
        gameFlow.failedAttempts = 0;
        gameFlow.ballBrightnessTarget = 1;
        score = comboCount = skillBonus = 0;
        comboTimer = 0;
        levelProgress = LevelProgress{};
        levelProgress.needed = 1000;
        bonusState = BonusState{};
        fishSaved = fishBonus = 0;
        rankIndex = 0;
        shooter = Shooter{};
        camera = Camera{};
        aimX = aimZ = whirlAimX = whirlAimZ = 0;
        ClearTokensAndFish();
        previousFishModels_ = SetFishModelSource(&FishModel);
        crusher1 = crusher2 = Crusher{};
        ClearFloatingTexts(playfieldTexts);
        previousSounds_ = SetSoundLog(&sounds);
        previousEmitters_ = SetEmitterLog(&emitters);
        // A straight track along +x at the height of the shots, 2000 units long before the drop.
        const Vec3 path[] = {{-1000, 40, 100}, {1000, 40, 100}};
        ASSERT_TRUE(FillTrack(track1, path, 2, 1));
        pathsLoaded = 1;
    }

    void TearDown() override {
        ClearBallField(ballField);
        ballField.shadowBuffer.reset();  // made on a test's device
        CloseSoundBuffers();  // the rules' sounds, refused without a decoder, are forgotten
        SetSoundLog(previousSounds_);
        SetEmitterLog(previousEmitters_);
        ClearTokensAndFish();
        SetFishModelSource(previousFishModels_);
        pathsLoaded = 0;
        levelLost = false;
    }

    float L() const { return track1.totalLength; }

    // A train on track with the given colours (pusher first, then front-ward), its pusher at
    // pusherPos and every ball coupled at exact spacing.
    Train& PlaceTrain(float pusherPos, std::initializer_list<int> colours, const Track& track = track1) {
        levelParams.NumBallsInTrain = static_cast<int>(colours.size());
        SpawnTrain(ballField, track);
        Train& t = *ballField.trains[static_cast<std::size_t>(ballField.trainCount - 1)];
        Ball* b = t.next;
        for (int c : colours) {
            b->colour = c;
            b = b->next;
        }
        t.pos = pusherPos;
        ResolveChain(t, t);
        RefreshWorldPositions();
        return t;
    }

    // Ball k of train t (0 is the first ball in front of the pusher).
    static Ball& BallAt(Train& t, int k) {
        Ball* b = t.next;
        while (k-- > 0) b = b->next;
        return *b;
    }
    static int BallCount(const Train& t) {
        int n = 0;
        for (const Ball* b = t.next; b; b = b->next) ++n;
        return n;
    }
    static std::vector<int> Colours(const Train& t) {
        std::vector<int> out;
        for (const Ball* b = t.next; b; b = b->next) out.push_back(b->colour);
        return out;
    }

    // What drawing does to world positions, without drawing.
    void RefreshWorldPositions() {
        for (int i = 0; i < ballField.trainCount; ++i) {
            Train& t = *ballField.trains[static_cast<std::size_t>(i)];
            for (Ball* b = &t; b; b = b->next)
                if (b->kind != BallKind::Flying) b->worldPos = PointAt(*t.track, b->pos);
        }
    }

    // Opens a gap of `units` world units in front of ball k of train t.
    void OpenGap(Train& t, int k, float units) {
        Ball& rear = BallAt(t, k);
        rear.joinedNext = false;
        rear.next->joinedPrev = false;
        for (Ball* b = rear.next; b; b = b->next) b->pos += units / L();
        RefreshWorldPositions();
    }

    static void ClearTokensAndFish() {
        bonusTokens.Clear();
        levelFish.Clear();
    }
    // Fish need a model; until models load, every fish gets this one.
    static Model* FishModel(std::string_view) {
        static Model model;
        model.frames = 30;
        return &model;
    }
    // A fish riding in ball's bubble.
    static Fish* PutFishIn(Ball& ball) {
        Fish* f = CreateFish(levelFish, "Fish1", "fish.dds", {}, {-500, 100, 100, 500, 300, 300}, 1, 1, 1);
        f->ball = &ball;
        f->state = FishState::InBubble;
        f->fromBubble = true;
        return f;
    }
    static std::vector<int> TokenKinds() {
        std::vector<int> kinds;
        for (const BonusToken* t : bonusTokens) kinds.push_back(static_cast<int>(t->kind));
        return kinds;
    }

    SoundLog sounds;
    EmitterLog emitters;
    ManualClock clock{1000};
    ScopedClock scopedClock{clock};

private:
    SoundLog* previousSounds_ = nullptr;
    EmitterLog* previousEmitters_ = nullptr;
    FishModelSource previousFishModels_ = nullptr;
};

}  // namespace bw::testing
