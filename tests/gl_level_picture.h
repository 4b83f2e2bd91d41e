// Picture tests of a whole game's level scene on OpenGL: the generated data and level list, the
// game's modules connected as the program connects them and both crushers made, on the picture
// tests' device; Run steps the game's state blocks as frames of 20 ms do. A test is skipped
// without the generated data or an OpenGL context (gl_ stays nullptr).
#pragma once

#include <filesystem>

#include "app/demo_app.h"
#include "app/frame.h"
#include "app/game.h"
#include "features/crusher.h"
#include "game/level_list.h"
#include "gl_picture.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/system.h"
#include "resources/resource_cache.h"

namespace bw {

template <int Width, int Height>
class GlLevelPictureTest : public GlPictureTest<::testing::Test, Width, Height> {
protected:
    using Picture = GlPictureTest<::testing::Test, Width, Height>;
    using Picture::gl_;

    void SetUp() override {
        Picture::SetUp();
        if (!gl_) return;
        const std::filesystem::path data = std::filesystem::path(BRINEWICK_BINARY_DIR) / "data";
        if (!std::filesystem::exists(data / "Levels")) {
            gl_ = nullptr;  // nothing to undo in TearDown
            GTEST_SKIP() << "no generated data";
        }
        SetDataFolder(data);
        SetResourceDevice(gl_);
        ASSERT_TRUE(OpenLevelList());
        ConnectModules(app);
        ASSERT_TRUE(CreateCrusher(g.crushers.one, g.emitterState.gameList, *gl_, g.random, false));
        ASSERT_TRUE(CreateCrusher(g.crushers.two, g.emitterState.gameList, *gl_, g.random, false));
    }
    void TearDown() override {
        if (!gl_) return;
        ReleaseGame(g);
        CloseLevelList();
        ReleaseResources();
        SetResourceDevice(nullptr);
        SetDataFolder(CurrentFolder());
        gl_->Reset({Width, Height, true});
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            clock.Advance(20);
            g.gameFlow.frameDt = 0.02f;
            RunStateBlocks(app);
        }
    }

    ManualClock clock{5000};
    ScopedClock scoped{clock};
    CDemoApp app;
    Game& g = app.game();
};

}  // namespace bw
