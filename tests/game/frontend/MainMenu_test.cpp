/*
 * Checks character browsing and coin changes in a small hand-wired menu, and which character model
 * a scene shows for a stored selection. Stored values are written before the scene is built, and
 * one frame runs before anything is checked. Menu operations are then judged by the store, the
 * labels and which objects are active.
 */
#include <gtest/gtest.h>

#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "engine/Ui.hpp"
#include "game/core/Keys.hpp"
#include "game/frontend/ActivateSelectedCharacter.hpp"
#include "game/frontend/MainMenu.hpp"
#include "support/World.hpp"

namespace {

using testing_support::World;

// A menu with exactly two characters, wired as a scene editor would.
struct TwoCharacterMenu {
    // These pointers are null until build() runs, and the objects they refer to belong to the
    // world's scene.
    game::MainMenu* menu = nullptr;
    engine::GameObject* left = nullptr;
    engine::GameObject* right = nullptr;

    void build(engine::EngineServices& e) {
        menu = &e.create("MainMenu").add_component<game::MainMenu>();
        // Creates an object that carries a slider and returns the slider's address for wiring.
        auto slider = [&](const char* n) { return &e.create(n).add_component<engine::Slider>(); };
        menu->mainMenu_Total_Money = &e.create("Coins").add_component<engine::Text>();
        menu->mainMenu_Settings_Volume = slider("Volume");
        menu->Health_Slider = slider("Health");
        menu->Power_Slider = slider("Power");
        menu->Speed_Slider = slider("Speed");
        menu->Bounty_Slider = slider("Bounty");
        for (int i = 0; i < 2; ++i) {
            auto& c = e.create("Character" + std::to_string(i));
            c.set_active(i == 0);
            menu->charactor.emplace_back(&c);
            menu->SelectedCharacterImage.emplace_back(&e.create("Highlight" + std::to_string(i)));
        }
        // The price and stat lists run parallel to the character list, so each needs one entry per
        // character: index 1 costs 100 and has the value 1 in all four stats.
        menu->charactorPrice = {0, 100};
        menu->Health = menu->Power = menu->Speed = menu->Bounty = {0, 1};
        left = &e.create("Left");
        // Character 0 is the first, with nothing to its left, so this arrow starts hidden.
        left->set_active(false);
        right = &e.create("Right");
        menu->LeftBtn = left;
        menu->RightBtn = right;
        menu->SelectBtn = &e.create("Select");
        menu->BuyBtn = &e.create("Buy");
        // The label gets a panel of its own as parent instead of standing alone in the scene.
        menu->PriceText = &e.create("Price", &e.create("PricePanel")).add_component<engine::Text>();
    }
};

TEST(MainMenu, WithTwoCharactersBrowsingRightLeavesNoArrowShowing) {
    World w;
    TwoCharacterMenu m;
    w.build([&](engine::EngineServices& e) { m.build(e); });
    w.step();
    // One step right goes from character 0 to the last one, so the right arrow is hidden.
    m.menu->Left_Right(true);
    EXPECT_EQ(m.menu->Selectedcharactor, 1);
    EXPECT_FALSE(m.right->active_self());
    EXPECT_FALSE(m.left->active_self()) << "the left arrow is left as it was";
    EXPECT_TRUE(w.logged("RTY"));
}

TEST(MainMenu, CoinOperationsKeepTheLabelEqualToTheStore) {
    World w;
    TwoCharacterMenu m;
    w.store().set_int(game::Keys::TotalMoney, 50);
    w.build([&](engine::EngineServices& e) { m.build(e); });
    w.step();
    m.menu->Deduct_Money(80);  // no balance test here: the caller decides
    EXPECT_EQ(w.store().get_int(game::Keys::TotalMoney), -30);
    EXPECT_EQ(m.menu->mainMenu_Total_Money->text, "-30");
    // -30 + 2147483647 = 2147483617 still fits. Adding 100 more would pass the limit by 70, so the
    // total is held at the maximum.
    m.menu->AdCoins(std::numeric_limits<int>::max());
    EXPECT_EQ(w.store().get_int(game::Keys::TotalMoney), std::numeric_limits<int>::max() - 30);
    m.menu->AdCoins(100);
    EXPECT_EQ(w.store().get_int(game::Keys::TotalMoney), std::numeric_limits<int>::max())
        << "a total past the range stays at its edge";
}

TEST(ActivateSelectedCharacter, ShowsOnlyTheStoredCharacterAndFallsBackToTheFirst) {
    // 1 is a valid index among three models and 7 is not. The world is created inside the loop, so
    // each value starts with its own store and log.
    for (int stored : {1, 7}) {
        World w;
        w.store().set_int(game::Keys::Selectedcharactor, stored);
        std::vector<engine::GameObject*> models;
        w.build([&](engine::EngineServices& e) {
            auto& shown = e.create("Characters").add_component<game::ActivateSelectedCharacter>();
            for (int i = 0; i < 3; ++i) {
                // Keeps the pointers in index order, so models[i] can be compared with the
                // expected index.
                models.push_back(&e.create("Character" + std::to_string(i)));
                shown.characters.emplace_back(models.back());
            }
        });
        w.step();
        const int expect = stored == 7 ? 0 : stored;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(models[i]->active_self(), i == expect) << stored << " " << i;
        // Checks both directions: the error must appear for 7 and must not appear for 1.
        EXPECT_EQ(w.logged_error("no character 7"), stored == 7);
    }
}

}  // namespace
