#include <gtest/gtest.h>

#include <string>

#include "engine/Digest.hpp"
#include "engine/InputScript.hpp"
#include "engine/InputScriptPlayer.hpp"
#include "scenes/InputNames.hpp"
#include "support/World.hpp"

namespace {

// Walks, turns, shoots and jumps through the gameplay scene with its traffic
// and people; pauses and resumes on the way.
const char* const kPlay =
    "axis Vertical 1\n"
    "0.4 axis Horizontal 0.6\n"
    "@30 press Fire\n"
    "1.5 release Fire\n"
    "tap Jump\n"
    "click Canvas/PauseButton\n"
    "wait 0.3\n"
    "click Canvas/PauseScreen/Resume\n"
    "@150 press Fire\n"
    "wait 1\n"
    "release Fire\n"
    "axis Vertical 0\n"
    "tap Reload\n"
    "wait 1\n";

std::string play(unsigned long long seed) {
    std::string error;
    const auto script = engine::InputScript::parse(kPlay, "play", scenes::input_names(), error);
    EXPECT_TRUE(script) << error;
    testing_support::World w;
    w->random().seed(seed);
    // Normal play: the tutorial keeps the traffic away and hides the pause button.
    w.store().set_int("Tatorial", 1);
    w.load("Gameplay");
    engine::InputScriptPlayer player(w.engine(), *script, w.dt());
    EXPECT_TRUE(player.run()) << player.error();
    return engine::state_text(w.engine());
}

// Runs in one process, one after another, so state that outlives a game
// (statics, caches) would show here as well as anything the seed does not decide.
TEST(Determinism, TheGameplaySceneEndsTheSameForTheSameSeedAndInput) {
    const std::string first = play(11);
    EXPECT_EQ(play(11), first);
}

}  // namespace
