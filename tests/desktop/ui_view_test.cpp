// The widgets as the window draws them, with the pointer driven frame by frame
// through the immediate-mode GUI, no window needed.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "desktop/Layout.hpp"
#include "desktop/UiView.hpp"
#include "engine/Engine.hpp"
#include "engine/Ui.hpp"
#include "engine/UiRect.hpp"
#include "support/World.hpp"

namespace {

using engine::Anchor;
using engine::GameObject;
using testing_support::World;

class Screen {
public:
    explicit Screen(World& w) : world_(w) {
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
    void frame(float x, float y, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = {x, y};
        io.MouseDown[0] = down;
        layout_.compute(world_.engine(), 1280, 720);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({1280, 720});
        ImGui::Begin("##screen", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        view_.draw(world_.engine(), layout_, x, y);
        ImGui::End();
        ImGui::Render();
    }
    void click(float x, float y) {
        frame(x, y, false);
        frame(x, y, true);
        frame(x, y, false);
    }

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

}  // namespace
