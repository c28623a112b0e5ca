/*
 * Checks which scene follows boot for a missing, a matching and a non-matching tutorial flag. Each
 * case optionally stores the flag, builds a minimal scene, asks for the route and steps once.
 */
#include "game/frontend/PostBootRoute.hpp"

#include <gtest/gtest.h>

#include "game/core/Keys.hpp"
#include "support/World.hpp"

namespace {

struct RouteCase {
    const char* name;
    // When false the key is never written, and main_menu_tot is ignored.
    bool stored;
    int main_menu_tot;
    const char* scene;
};

class PostBootRouteTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(PostBootRouteTest, GoesToTheMenuOnlyWhenTheTutorialFlagIsExactlyOne) {
    testing_support::World world;
    if (GetParam().stored) world.store().set_int(game::Keys::MainMenuTot, GetParam().main_menu_tot);
    world.build([](engine::EngineServices& e) { e.create("Boot"); });
    game::PostBootRoute(world.engine());
    world.step();  // the load happens at the end of the frame
    EXPECT_EQ(world->active_scene_name(), GetParam().scene);
}

// The values 2 and -1 tell a test for exactly one from a test for non-zero.
INSTANTIATE_TEST_SUITE_P(, PostBootRouteTest,
                         ::testing::Values(RouteCase{"FirstLaunch", false, 0, "Gameplay"},
                                           RouteCase{"TutorialDone", true, 1, "Menu"},
                                           RouteCase{"Two", true, 2, "Gameplay"},
                                           RouteCase{"Negative", true, -1, "Gameplay"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
