#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "game/ads/ScriptedAdManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/Keys.hpp"
#include "support/Screen.hpp"
#include "support/World.hpp"

namespace {

using testing_support::press_button;
using testing_support::shows;
using testing_support::World;
namespace Keys = game::Keys;

std::string errors(World& w) {
    std::string out;
    for (const auto& l : w.log().lines())
        if (l.level == engine::LogLevel::Error) out += l.text + "\n";
    return out;
}

// A player who finished the tutorial on an earlier run launches the game,
// buys a character in the menu, confirms it and plays with it: from the
// launch scene on, pressing only what shows.
TEST(LaunchToPlay, ALaterLaunchBuysConfirmsAndPlaysACharacter) {
    World w;
    for (auto key : {Keys::concent, Keys::PrivacyPolicyAccepted, Keys::Tatorial, Keys::MainMenuTot})
        w.store().set_int(key, 1);
    w.store().set_int(Keys::TotalMoney, 600);
    w->load_scene_now(w->scene_table().front().index);
    auto& e = w.engine();

    w.run_for(3.2);  // the splash bar
    ASSERT_EQ(w->active_scene_name(), "Menu");
    w.step();
    ASSERT_TRUE(press_button(e, "Canvas/Intro/Skip"));  // the first visit's intro
    ASSERT_TRUE(press_button(e, "Canvas/MainMenu/Play"));
    ASSERT_TRUE(press_button(e, "Canvas/CharacterSelection/Right"));
    ASSERT_TRUE(press_button(e, "Canvas/CharacterSelection/Buy"));
    EXPECT_EQ(testing_support::text_at(e, "Canvas/TopBar/Coins"), "100");
    ASSERT_TRUE(press_button(e, "Canvas/CharacterSelection/Select"));
    w.run_for(5.1);

    ASSERT_EQ(w->active_scene_name(), "Gameplay");
    w.run_for(1.0);
    EXPECT_TRUE(shows(e, "Player/Characters/Character1"));
    EXPECT_FALSE(shows(e, "Player/Characters/Character0"));
    ASSERT_NE(game::GameManager::Instance, nullptr);
    EXPECT_FALSE(game::GameManager::Instance->isTot);
    EXPECT_EQ(game::GameManager::Instance->gameManager_MoneyAmount, 100);
    EXPECT_EQ(errors(w), "");
}

// A first launch, once the consent screens have handed over (they store
// consent; the consent form itself comes with the ads work), ends in the
// tutorial.
TEST(LaunchToPlay, AFirstLaunchAcceptsThePolicyAndStartsTheTutorial) {
    World w;
    w.store().set_int(Keys::concent, 1);
    w->load_scene_now(w->scene_table().front().index);
    w.step();
    ASSERT_TRUE(press_button(w.engine(), "Canvas/PrivacyPolicy/Accept"));
    w.run_for(3.5);
    ASSERT_EQ(w->active_scene_name(), "Gameplay");
    ASSERT_NE(game::GameManager::Instance, nullptr);
    EXPECT_TRUE(game::GameManager::Instance->isTot);
    EXPECT_TRUE(shows(w.engine(), "Player/Characters/Character0"));
    EXPECT_EQ(errors(w), "");
}

}  // namespace
