/*
 * Checks that a settings slider and a score keeper agree with the key-value store. Values are
 * seeded or changed through the public calls, then read back from the store, the component and the
 * on-screen text.
 */
#include <gtest/gtest.h>

#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "engine/Ui.hpp"
#include "game/core/Keys.hpp"
#include "game/frontend/ToolKit_Slider_Value.hpp"
#include "game/frontend/Toolkit_Score.hpp"
#include "support/World.hpp"

namespace {

using testing_support::World;

TEST(ToolKit_Slider_Value, ASliderForMusicAndSoundStartsAtTheSoundAndWritesBoth) {
    World w;
    // The two keys get different values so that the slider's starting position reveals which one
    // was read.
    w.store().set_float(game::Keys::Music, 0.2f);
    w.store().set_float(game::Keys::Sound, 0.7f);
    engine::Slider* slider = nullptr;
    engine::Text* text = nullptr;
    w.build([&](engine::EngineServices& e) {
        auto& o = e.create("Slider");
        slider = &o.add_component<engine::Slider>();
        text = &e.create("Value", &o).add_component<engine::Text>();
        auto& v = o.add_component<game::ToolKit_Slider_Value>();
        v.isMusic = v.isSound = true;
        v.toolKit_Slider_Value_Slider = slider;
        v.toolKit_Slider_Value_Text = text;
        // This listener carries each set_value below to the component; without it neither key nor
        // the text would follow the slider.
        slider->on_value_changed.add_persistent_listener(
            [r = engine::Ref<game::ToolKit_Slider_Value>(&v)](float) { r->ToolKit_Slider_Value_Change_Value(); });
    });
    w.step();
    EXPECT_FLOAT_EQ(slider->value(), 0.7f);
    EXPECT_FLOAT_EQ(w.store().get_float(game::Keys::Music), 0.2f) << "opening the screen stores nothing";

    slider->set_value(1.0f / 3.0f);
    EXPECT_FLOAT_EQ(w.store().get_float(game::Keys::Music), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(w.store().get_float(game::Keys::Sound), 1.0f / 3.0f);
    // One third shows seven digits, while 0.5 below shows no trailing zeros.
    EXPECT_EQ(text->text, "0.3333333");
    slider->set_value(0.5f);
    EXPECT_EQ(text->text, "0.5");
}

TEST(Toolkit_Score, AddTenThenSubtractTwentyFiveLeavesMinusFifteen) {
    World w;
    game::Toolkit_Score* score = nullptr;
    w.build([&](engine::EngineServices& e) { score = &e.create("Score").add_component<game::Toolkit_Score>(); });
    w.step();
    EXPECT_EQ(game::Toolkit_Score::Instance, score);
    score->Toolkit_Score_Add_Score(10);
    score->Toolkit_Score_Sub_Score(25);
    // 10 - 25 = -15: the total may go below zero, and the store and both fields must hold the same
    // number.
    EXPECT_EQ(w.store().get_int(game::Keys::TotalScore), -15);
    EXPECT_EQ(score->toolKit_Total_Score, -15);
    EXPECT_EQ(score->currentScore, -15);
    w.build([](engine::EngineServices& e) { e.create("Empty"); }, "Empty");
    // Replacing the scene must clear the static pointer, or it would outlive the object it refers
    // to.
    EXPECT_EQ(game::Toolkit_Score::Instance, nullptr);
}

}  // namespace
