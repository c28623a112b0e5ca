// The widgets as the window draws them, with the pointer driven frame by frame
// through the immediate-mode GUI, no window needed.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <sstream>
#include <string>

#include "desktop/Layout.hpp"
#include "desktop/UiView.hpp"
#include "engine/Engine.hpp"
#include "engine/InputRecorder.hpp"
#include "engine/InputScript.hpp"
#include "engine/InputScriptPlayer.hpp"
#include "engine/Store.hpp"
#include "engine/Ui.hpp"
#include "engine/UiRect.hpp"
#include "support/World.hpp"

namespace {

using engine::Anchor;
using engine::GameObject;
using testing_support::World;

class Screen {
public:
    explicit Screen(World& w, engine::InputRecorder* recorder = nullptr) : world_(w), view_(recorder) {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = {1280, 720};
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~Screen() { ImGui::DestroyContext(); }

    // One frame with the pointer at (x, y), the button held or not.
    void frame(float x, float y, bool down, bool interactive = true) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = {x, y};
        io.MouseDown[0] = down;
        layout_.compute(world_.engine(), 1280, 720);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({1280, 720});
        ImGui::Begin("##screen", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        view_.draw(world_.engine(), layout_, x, y, interactive);
        ImGui::End();
        ImGui::Render();
    }
    void click(float x, float y, bool interactive = true) {
        frame(x, y, false, interactive);
        frame(x, y, true, interactive);
        frame(x, y, false, interactive);
    }
    const desktop::Layout& layout() const { return layout_; }

private:
    World& world_;
    desktop::Layout layout_;
    desktop::UiView view_;
};

TEST(UiView, AClickFiresTheButtonUnlessSomethingCoversIt) {
    World w;
    int clicks = 0;
    GameObject* cover = nullptr;
    engine::Button* button = nullptr;
    w.build([&](engine::Engine& e) {
        GameObject& b = e.create("Go");
        b.add_component<engine::UiRect>(Anchor::TopLeft, 100, 100, 200, 60);
        button = &b.add_component<engine::Button>();
        button->on_click.add_persistent_listener([&] { ++clicks; });
        cover = &e.create("Popup");
        cover->add_component<engine::Image>();
        cover->add_component<engine::UiRect>(Anchor::TopLeft, 0, 0, 400, 400);
        cover->set_active(false);
    });
    Screen screen(w);
    screen.click(200, 130);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(w.logged("desktop: clicked 'Go'"));
    screen.click(600, 130);
    EXPECT_EQ(clicks, 1) << "beside the button";

    cover->set_active(true);
    screen.click(200, 130);
    EXPECT_EQ(clicks, 1) << "a panel over the button takes the press";
    cover->set_active(false);

    button->interactable = false;
    screen.click(200, 130);
    EXPECT_EQ(clicks, 1) << "a button that is not interactable";
}

TEST(UiView, DraggingASliderSetsItsValueThroughItsEvent) {
    World w;
    engine::Slider* slider = nullptr;
    std::vector<float> heard;
    w.build([&](engine::Engine& e) {
        GameObject& s = e.create("Volume");
        s.add_component<engine::UiRect>(Anchor::TopLeft, 100, 300, 400, 40);
        slider = &s.add_component<engine::Slider>();
        slider->min_value = 0.0f;
        slider->max_value = 10.0f;
        slider->on_value_changed.add_persistent_listener([&](float v) { heard.push_back(v); });
    });
    Screen screen(w);
    screen.frame(140, 320, false);
    screen.frame(140, 320, true);
    screen.frame(400, 320, true);
    screen.frame(400, 320, false);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), slider->value());
    EXPECT_GT(slider->value(), 6.0f);
    EXPECT_LT(slider->value(), 8.5f);
}

TEST(UiView, ChoosingFromAnOpenedDropDownSetsItsValueThroughItsEvent) {
    World w;
    engine::Dropdown* quality = nullptr;
    std::vector<int> heard;
    w.build([&](engine::Engine& e) {
        GameObject& d = e.create("Quality");
        d.add_component<engine::UiRect>(Anchor::TopLeft, 100, 100, 300, 40);
        quality = &d.add_component<engine::Dropdown>();
        quality->options = {"Low", "Medium", "High"};
        quality->on_value_changed.add_persistent_listener([&](int v) { heard.push_back(v); });
    });
    Screen screen(w);
    screen.click(250, 120);
    screen.frame(250, 120, false);  // the list is measured in its first frame, shown from the next
    ImGuiWindow* list = ImGui::FindWindowByName("##Combo_00");
    ASSERT_NE(list, nullptr) << "the click opens the list";
    ASSERT_TRUE(list->Active || list->WasActive);
    // The third entry's row inside the opened list.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float row = ImGui::GetFontSize() + style.ItemSpacing.y;
    const float y = list->Pos.y + style.WindowPadding.y + 2.5f * row;
    screen.click(list->Pos.x + list->Size.x / 2, y);
    EXPECT_EQ(quality->value(), 2);
    EXPECT_EQ(heard, std::vector<int>{2});
}

// A settings panel whose widgets write what they hear to the store, so a
// replay that feeds them the same shows in the same store.
void build_settings(World& w) {
    w.build([](engine::Engine& e) {
        GameObject& canvas = e.create("Canvas");
        GameObject& go = e.create("Go", &canvas);
        go.add_component<engine::UiRect>(Anchor::TopLeft, 100, 100, 200, 60);
        auto& button = go.add_component<engine::Button>();
        button.shortcut = "Back";
        button.on_click.add_persistent_listener([&e] { e.store().set_int("Clicks", e.store().get_int("Clicks") + 1); });
        GameObject& volume = e.create("Volume", &canvas);
        volume.add_component<engine::UiRect>(Anchor::TopLeft, 100, 300, 400, 40);
        auto& slider = volume.add_component<engine::Slider>();
        slider.max_value = 10.0f;
        slider.on_value_changed.add_persistent_listener([&e](float v) { e.store().set_float("Volume", v); });
        GameObject& quality = e.create("Quality", &canvas);
        quality.add_component<engine::UiRect>(Anchor::TopLeft, 700, 100, 300, 40);
        auto& dropdown = quality.add_component<engine::Dropdown>();
        dropdown.options = {"Low", "Medium", "High"};
        dropdown.on_value_changed.add_persistent_listener([&e](int i) { e.store().set_int("Quality", i); });
    });
}

TEST(UiView, ClicksDragsAndChoicesAreRecordedAndTheirReplayEndsTheSame) {
    std::ostringstream recording;
    World w;
    build_settings(w);
    engine::InputRecorder recorder(w.engine(), recording);
    {
        Screen screen(w, &recorder);
        screen.click(200, 130);
        screen.frame(140, 320, false);
        screen.frame(140, 320, true);
        screen.frame(400, 320, true);
        screen.frame(400, 320, false);
        screen.click(850, 120);
        screen.frame(850, 120, false);
        ImGuiWindow* list = ImGui::FindWindowByName("##Combo_00");
        ASSERT_NE(list, nullptr);
        const float row = ImGui::GetFontSize() + ImGui::GetStyle().ItemSpacing.y;
        screen.click(list->Pos.x + list->Size.x / 2, list->Pos.y + ImGui::GetStyle().WindowPadding.y + 1.5f * row);
        // Esc's shortcut, as the window clicks it.
        ASSERT_TRUE(desktop::click_shortcut(w.engine(), screen.layout(), "Back", &recorder));
        // The last picture of a run that is over takes no press.
        screen.click(200, 130, false);
    }
    recorder.finish();
    EXPECT_EQ(w.store().get_int("Clicks"), 2);
    EXPECT_EQ(w.store().get_int("Quality"), 1);
    const float volume = w.store().get_float("Volume");
    EXPECT_GT(volume, 6.0f);

    const std::string text = recording.str();
    EXPECT_EQ(text.rfind("@1 click Canvas/Go\n@1 slider Canvas/Volume ", 0), 0u) << text;
    EXPECT_NE(text.find("@1 dropdown Canvas/Quality 1\n@1 click Canvas/Go\n@1 end\n"), std::string::npos) << text;

    std::string error;
    const auto script = engine::InputScript::parse(text, "ui.rec", {}, error);
    ASSERT_TRUE(script) << error;
    World replay;
    build_settings(replay);
    engine::InputScriptPlayer player(replay.engine(), *script, replay.dt());
    ASSERT_TRUE(player.run()) << player.error();
    EXPECT_EQ(replay.store().get_int("Clicks"), 2);
    EXPECT_EQ(replay.store().get_int("Quality"), 1);
    EXPECT_EQ(replay.store().get_float("Volume"), volume);
}

}  // namespace
