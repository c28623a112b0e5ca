// The boot and menu screens as the window places them: on the 1280x720
// reference canvas every control a screen shows has a rect of its own, lies
// inside the canvas, and overlaps no other control unless a panel drawn over
// it hides it (a dialog over the screen it interrupts). The window scales the
// canvas evenly and only spreads edge anchors apart on other window shapes,
// so what holds here holds at any size.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "engine/Ui.hpp"
#include "engine/UiRect.hpp"
#include "game/core/Keys.hpp"
#include "packages/touch/TouchButton.hpp"
#include "support/Screen.hpp"
#include "support/World.hpp"

namespace {

using engine::GameObject;
using testing_support::World;
namespace Keys = game::Keys;

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    bool overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    bool contains(const Box& o) const { return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h; }
};

// Where anchors, offsets and sizes put the object; nothing when it or a
// parent has no rect, and so would be stacked wherever the window finds room.
std::optional<Box> canvas_box(const GameObject& o) {
    const auto* r = o.get_component<engine::UiRect>();
    // A top-level container without a rect (a canvas) is the whole window.
    if (!r && !o.parent()) return Box{0, 0, engine::kCanvasWidth, engine::kCanvasHeight};
    if (!r) return std::nullopt;
    Box parent{0, 0, engine::kCanvasWidth, engine::kCanvasHeight};
    if (o.parent()) {
        const auto p = canvas_box(*o.parent());
        if (!p) return std::nullopt;
        parent = *p;
    }
    const float ax = 0.5f * static_cast<float>(static_cast<int>(r->anchor) % 3);
    const float ay = 0.5f * static_cast<float>(static_cast<int>(r->anchor) / 3);
    Box b;
    b.w = r->width > 0 ? r->width : parent.w;
    b.h = r->height > 0 ? r->height : parent.h;
    b.x = parent.x + ax * (parent.w - b.w) + r->offset_x;
    b.y = parent.y + ay * (parent.h - b.h) + r->offset_y;
    return b;
}

// A held on-screen control (the accelerator, the fire button) counts as much as a button.
bool control(const GameObject& o) {
    return o.get_component<engine::Button>() || o.get_component<engine::Slider>() ||
           o.get_component<engine::Dropdown>() || o.get_component<pkg::TouchButton>();
}

// Switched-on objects below `o`, parents before children, in scene order: the window's draw order.
void shown_in_order(GameObject& o, std::vector<GameObject*>& out) {
    if (!o.active_self()) return;
    out.push_back(&o);
    for (GameObject* c : o.children()) shown_in_order(*c, out);
}

bool is_ancestor(const GameObject& a, const GameObject& of) {
    for (const GameObject* p = of.parent(); p; p = p->parent())
        if (p == &a) return true;
    return false;
}

// Whether `later` sits in a visible panel, not around `earlier`, that covers all of `earlier`.
bool hidden_by_a_panel_over(const GameObject& earlier, const Box& under, const GameObject& later) {
    for (const GameObject* p = later.parent(); p; p = p->parent()) {
        if (is_ancestor(*p, earlier)) return false;
        const auto* image = p->get_component<engine::Image>();
        const auto box = canvas_box(*p);
        if (image && image->color.a > 0.0f && box && box->contains(under)) return true;
    }
    return false;
}

struct Screen {
    const char* name;
    const char* scene;  // "" for the launch scene
    std::vector<std::pair<std::string_view, int>> store;
    std::vector<std::string> steps;  // "click PATH", "on PATH", "wait SECONDS"
    const char* expected;            // a path that shows once the steps have run
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

const std::vector<std::pair<std::string_view, int>> kReturning = {
    {Keys::Tatorial, 1}, {Keys::MainMenuTot, 1}, {Keys::GameFirstPlay, 1}};

std::vector<std::pair<std::string_view, int>> returning_with(std::string_view key, int value) {
    auto s = kReturning;
    s.emplace_back(key, value);
    return s;
}

class ScreenLayout : public testing::TestWithParam<Screen> {};

TEST_P(ScreenLayout, ControlsAreOnTheCanvasAndClearOfEachOther) {
    const Screen& s = GetParam();
    World w;
    for (const auto& [key, value] : s.store) w.store().set_int(key, value);
    if (*s.scene)
        w.load(s.scene);
    else
        w->load_scene_now(w->scene_table().front().index);
    w.step();
    for (const std::string& step : s.steps) {
        const std::string verb = step.substr(0, step.find(' '));
        const std::string arg = step.substr(verb.size() + 1);
        if (verb == "click") {
            ASSERT_TRUE(testing_support::press_button(w.engine(), arg));
        } else if (verb == "on") {
            GameObject* o = testing_support::find_path(w.engine(), arg);
            ASSERT_NE(o, nullptr) << arg;
            o->set_active(true);
        } else {
            w.run_for(std::stod(arg));
        }
        w.step();
    }
    ASSERT_TRUE(testing_support::shows(w.engine(), s.expected)) << s.expected;
    EXPECT_FALSE(w.logged_error("layout:")) << "the layout names an object the scene does not have";

    GameObject* canvas = testing_support::find_path(w.engine(), "Canvas");
    ASSERT_NE(canvas, nullptr);
    std::vector<GameObject*> shown;
    shown_in_order(*canvas, shown);
    struct Placed {
        GameObject* o;
        Box box;
    };
    std::vector<Placed> controls;
    for (GameObject* o : shown) {
        if (!control(*o)) continue;
        const auto box = canvas_box(*o);
        ASSERT_TRUE(box) << o->name() << " under " << o->parent()->name() << " has no place of its own";
        EXPECT_TRUE((Box{0, 0, engine::kCanvasWidth, engine::kCanvasHeight}.contains(*box)))
            << o->name() << " reaches off the screen";
        EXPECT_GT(box->w, 0.0f);
        EXPECT_GT(box->h, 0.0f);
        controls.push_back({o, *box});
    }
    ASSERT_FALSE(controls.empty());
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const Placed& a = controls[i];
            const Placed& b = controls[j];
            if (!a.box.overlaps(b.box)) continue;
            EXPECT_TRUE(hidden_by_a_panel_over(*a.o, a.box, *b.o))
                << a.o->parent()->name() << "/" << a.o->name() << " and " << b.o->parent()->name() << "/" << b.o->name()
                << " overlap";
        }
}

const std::string kShop = "click Canvas/MainMenu/Play";
const std::string kRight = "click Canvas/CharacterSelection/Right";
const std::string kModes = "click Canvas/MainMenu/Modes";

std::vector<Screen> screens() {
    return {
        Screen{"FirstLaunch", "", {}, {}, "Canvas/PrivacyPolicy/Accept"},
        Screen{"ConsentForm", "", {{Keys::PrivacyPolicyAccepted, 1}}, {}, "Canvas/ConsentScreens/ConsentForm"},
        Screen{"ConsentTryAgain",
               "",
               {{Keys::PrivacyPolicyAccepted, 1}},
               {"on Canvas/ConsentScreens/ConsentForm/TryAgain"},
               "Canvas/ConsentScreens/ConsentForm/TryAgain"},
        Screen{"MenuFirstVisit", "Menu", {}, {}, "Canvas/Intro/Skip"},
        Screen{"Menu", "Menu", kReturning, {}, "Canvas/MainMenu/Play"},
        Screen{"ShopFirst", "Menu", kReturning, {kShop}, "Canvas/CharacterSelection/Select"},
        Screen{"ShopLocked", "Menu", kReturning, {kShop, kRight}, "Canvas/CharacterSelection/PricePanel/UnlockByAd"},
        Screen{"ShopLast", "Menu", kReturning, {kShop, kRight, kRight, kRight}, "Canvas/CharacterSelection/Left"},
        Screen{"NotEnoughCoins",
               "Menu",
               kReturning,
               {kShop, kRight, "click Canvas/CharacterSelection/Buy"},
               "Canvas/InsufficientCoins/Close"},
        Screen{"Loading", "Menu", kReturning, {kShop, "click Canvas/CharacterSelection/Select"}, "Canvas/Loading"},
        Screen{"Settings", "Menu", kReturning, {"click Canvas/MainMenu/Settings"}, "Canvas/Settings/Volume"},
        Screen{"ExitConfirm", "Menu", kReturning, {"click Canvas/MainMenu/Exit"}, "Canvas/ExitConfirm/Yes"},
        Screen{"RewardGranted",
               "Menu",
               returning_with(Keys::TotalMoney, 10),
               {"on Canvas/RewardGranted"},
               "Canvas/RewardGranted/Close"},
        Screen{"PrivacyPrompt", "Menu", kReturning, {"on Canvas/MenuPrivacyPrompt"}, "Canvas/MenuPrivacyPrompt/Reject"},
        Screen{"AdWait", "Menu", kReturning, {"on Canvas/AdWait"}, "Canvas/AdWait/Text"},
        Screen{"TemplateMain", "Menu", kReturning, {kModes}, "Canvas/ToolKit/Main/Close"},
        Screen{"TemplateSettings",
               "Menu",
               kReturning,
               {kModes, "click Canvas/ToolKit/Main/Settings"},
               "Canvas/ToolKit/Settings/Back"},
        Screen{
            "TemplateExit", "Menu", kReturning, {kModes, "click Canvas/ToolKit/Main/Exit"}, "Canvas/ToolKit/Exit/Yes"},
        Screen{"TemplateChoices",
               "Menu",
               kReturning,
               {kModes, "click Canvas/ToolKit/Main/Play", "click Canvas/ToolKit/Mode/Mode0",
                "click Canvas/ToolKit/Weather/Weather0"},
               "Canvas/ToolKit/Environment/Environment2"},
        // The city's HUD, and the driving pad shown with the on-foot controls
        // (as getting in or out switches one set for the other): neither hides the other.
        Screen{"CityOnFoot", "Gameplay", kReturning, {}, "Canvas/PlayerControls/FireButton"},
        Screen{"CityDrivingPadOverTheOnFootControls",
               "Gameplay",
               kReturning,
               {"on Canvas/DrivingControls"},
               "Canvas/DrivingControls/Accelerator"},
        // Beside the locked tank: its own unlock button and the tank's offer show together.
        Screen{"CityBesideTheLockedTank",
               "Gameplay",
               kReturning,
               {"on Canvas/RewardedGetInVehicle", "on Canvas/TankOffer"},
               "Canvas/TankOffer/BuyTank"},
        Screen{"TemplateGarage",
               "Menu",
               kReturning,
               {kModes, "click Canvas/ToolKit/Main/Play", "click Canvas/ToolKit/Mode/Mode0",
                "click Canvas/ToolKit/Weather/Weather0", "click Canvas/ToolKit/Environment/Environment0",
                "click Canvas/ToolKit/Difficulty/Difficulty3"},
               "Canvas/ToolKit/Garage/Next"},
    };
}

INSTANTIATE_TEST_SUITE_P(BootAndMenu, ScreenLayout, testing::ValuesIn(screens()),
                         [](const testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

}  // namespace
