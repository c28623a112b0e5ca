/*
 * Builds small scenes in a World, advances them with step and compares what the objects recorded
 * with what the engine should have done. Scene and resource tables go in before the load that uses
 * them, and builder lambdas hand out pointers through captured locals for the test body to use.
 * Records kept in static or namespace-level variables outlive a single test, so a test clears them
 * just before the step it measures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Ui.hpp"
#include "support/World.hpp"

using engine::Engine;
using engine::EngineServices;
using engine::GameObject;
using testing_support::World;

namespace {

// Leaves its scene as soon as it wakes, so a later scene load keeps both the object and the
// coroutine running on it.
struct Survivor : engine::Behaviour {
    int ticks = 0;
    int destroyed_hooks = 0;
    void awake() override { engine().dont_destroy_on_load(game_object()); }
    // Waits before it counts, so starting the routine adds nothing by itself and each later resume
    // adds exactly one.
    engine::Routine count() {
        for (;;) {
            co_await engine::next_frame();
            ++ticks;
        }
    }
};

struct Local : engine::Behaviour {
    // Static because the object is already gone when the test reads the count.
    static inline int destroyed = 0;
    void on_destroy() override { ++destroyed; }
};

TEST(Scenes, LoadReplacesTheSceneAtTheEndOfTheFrameAndSurvivorsKeepTheirRoutines) {
    World w;
    Survivor* survivor = nullptr;
    w->set_scene_table({
        {0, "Boot",
         [&](EngineServices& e) {
             survivor = &e.create("Ads").add_component<Survivor>();
             e.create("boot-only").add_component<Local>();
         }},
        {1, "Menu", [](EngineServices& e) { e.create("menu-only"); }},
    });
    w.load("Boot");
    survivor->start_coroutine(survivor->count());
    // Gets the routine under way first, so the load happens in the middle of a running coroutine.
    w.step(2);
    Local::destroyed = 0;
    w->load_scene("Menu");
    EXPECT_NE(w->find("boot-only"), nullptr);  // not before the end of the frame
    w.step();
    EXPECT_EQ(w->find("boot-only"), nullptr);
    EXPECT_NE(w->find("menu-only"), nullptr);
    EXPECT_EQ(Local::destroyed, 1);
    EXPECT_EQ(w->active_scene_name(), "Menu");
    EXPECT_EQ(w->active_scene_index(), 1);
    // Read after the loading frame, so the comparison covers only whole frames spent in the new
    // scene.
    const int before = survivor->ticks;
    w.step(3);
    EXPECT_EQ(survivor->ticks, before + 3);
    // Loading by index runs the Boot builder again, which points survivor at a second object; a
    // tick comparison across this load would mix two counters.
    w->load_scene(0);
    w.step();
    EXPECT_EQ(w->find("menu-only"), nullptr);
}

TEST(Scenes, UnknownSceneIsAnErrorLineAndNothingChanges) {
    World w;
    w->set_scene_table({{0, "Boot", [](EngineServices& e) { e.create("boot"); }}});
    w.load("Boot");
    w->load_scene("Nowhere");
    w->load_scene(7);
    // Gives a wrongly queued load the chance to happen; without this frame the last check would
    // pass even if one were pending.
    w.step();
    EXPECT_TRUE(w.logged_error("'Nowhere'"));
    EXPECT_TRUE(w.logged_error("scene index 7"));
    EXPECT_NE(w->find("boot"), nullptr);
}

TEST(Resources, TemplatesComeFromTheTableByName) {
    World w;
    // The builder receives the template's root and hangs the label beneath it, which is why the
    // copy is inspected through child(0).
    w->set_resource_table({{"NoVideo", [](EngineServices& e, GameObject& root) {
                                e.create("Label", &root).add_component<engine::Text>().text = "No video";
                            }}});
    w.build([](EngineServices&) {});
    GameObject* t = w->load_resource("NoVideo");
    ASSERT_NE(t, nullptr);
    GameObject& popup = w->instantiate(*t);
    EXPECT_EQ(popup.child(0).get_component<engine::Text>()->text, "No video");
    EXPECT_EQ(w->load_resource("Missing"), nullptr);
    EXPECT_TRUE(w.logged_error("'Missing'"));
}

TEST(Button, CodeRemovingItsListenersKeepsTheSceneWiredOnes) {
    World w;
    engine::Button* button = nullptr;
    int scene = 0, code = 0;
    w.build([&](EngineServices& e) {
        button = &e.create("Yes").add_component<engine::Button>();
        // Stands for wiring that belongs to the scene. Both listeners run on the first click, then
        // remove_all_listeners drops only the one from add_listener, so the second click brings
        // scene to 2 and leaves code at 1.
        button->on_click.add_persistent_listener([&] { ++scene; });
    });
    button->on_click.add_listener([&] { ++code; });
    button->click();
    button->on_click.remove_all_listeners();
    button->click();
    EXPECT_EQ(scene, 2);
    EXPECT_EQ(code, 1);
}

TEST(Button, AFailingListenerIsLoggedAndTheOthersStillRun) {
    World w;
    engine::Button* button = nullptr;
    int ran = 0;
    w.build([&](EngineServices& e) { button = &e.create("B").add_component<engine::Button>(); });
    // Added ahead of the counting listener, so ran can reach 1 only if the click carries on past
    // the exception.
    button->on_click.add_listener([] { throw std::runtime_error("listener broke"); });
    button->on_click.add_listener([&] { ++ran; });
    button->click();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(w.logged_error("listener broke"));
}

// A listener may rewire its event while it fires: this call runs the
// listeners there when it began (the one removed too, never one just added),
// the next call sees the change, and a copy of the event keeps its own list.
TEST(Button, ListenersRewiredWhileTheClickRunsTakeEffectFromTheNextClick) {
    World w;
    engine::Button* button = nullptr;
    w.build([&](EngineServices& e) { button = &e.create("B").add_component<engine::Button>(); });
    std::vector<std::string> calls;
    // Both ids are captured by reference because each is known only once add_listener returns.
    // later also marks the first click: it stays 0 until the rewiring has been done, which relies
    // on ids never being 0.
    int self = 0, later = 0;
    // Removes itself and the listener after it, and adds one, on the first click.
    self = button->on_click.add_listener([&] {
        calls.push_back("first");
        if (later == 0) {
            button->on_click.remove_listener(self);
            // Relies on ids being handed out in sequence, so the listener added next, "second",
            // has the id self + 1.
            button->on_click.remove_listener(self + 1);
            later = button->on_click.add_listener([&] { calls.push_back("added"); });
        }
    });
    button->on_click.add_listener([&] { calls.push_back("second"); });
    const engine::Event<> before = button->on_click;
    button->click();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    button->click();
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
    calls.clear();
    // The copied listeners still refer to the same locals, so they write to the same calls vector,
    // and later is no longer 0, so "first" does not rewire again.
    before.invoke_guarded([](auto&& call) { call(); });
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST(Widgets, ImageFillAndSliderClampToTheirRanges) {
    World w;
    engine::Image* image = nullptr;
    engine::Slider* slider = nullptr;
    std::vector<float> seen;
    w.build([&](EngineServices& e) {
        image = &e.create("img").add_component<engine::Image>();
        slider = &e.create("sl").add_component<engine::Slider>();
        slider->on_value_changed.add_persistent_listener([&](float v) { seen.push_back(v); });
    });
    image->set_fill_amount(1.7f);
    EXPECT_FLOAT_EQ(image->fill_amount(), 1.0f);
    image->set_fill_amount(-2.0f);
    EXPECT_FLOAT_EQ(image->fill_amount(), 0.0f);
    // Clamped to 1, which is a change, so the event fires and carries 1 rather than the requested
    // 3.
    slider->set_value(3.0f);
    slider->set_value(1.0f);  // unchanged after clamping: no event
    EXPECT_EQ(seen, (std::vector<float>{1.0f}));
}

TEST(Device, OpeningAnAddressNeverGoesThroughAShell) {
    World w;
    std::vector<std::string> opened;
    // Replaces the opener with a recorder, so the test sees exactly what would be handed over and
    // opens nothing.
    w->device().url_opener = [&](const std::string& a) { opened.push_back(a); };
    w->device().open_url("https://example.invalid/privacy; rm -rf ~");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.invalid/privacy; rm -rf ~");  // handed on whole, as one argument
}

}  // namespace

namespace {

// Shared by every Noted object, so the order of hooks across different objects can be read from
// one list.
std::vector<std::string> order;

struct Noted : engine::Behaviour {
    explicit Noted(std::string id = "") : id(std::move(id)) {}
    std::string id;
    void awake() override { order.push_back(id + ":awake"); }
    void start() override { order.push_back(id + ":start"); }
    void on_disable() override { order.push_back(id + ":disable"); }
    void on_destroy() override { order.push_back(id + ":destroy"); }
};

TEST(Scenes, TheOldSceneGoesQuietBeforeTheNewOneWakesAndStartsComeAfterEveryCreation) {
    World w;
    w->set_scene_table({
        {0, "A", [](EngineServices& e) { e.create("a").add_component<Noted>("a"); }},
        {1, "B",
         [](EngineServices& e) {
             e.create("b1").add_component<Noted>("b1");
             e.create("b2").add_component<Noted>("b2");
         }},
    });
    w.load("A");
    // Lets the first object start now, so its start entry is cleared below and cannot appear in
    // the loading frame.
    w.step();
    order.clear();
    w->load_scene("B");
    w.step();
    // The load runs at the end of the step, so the new objects wake in this frame but have to wait
    // for the next one to start.
    EXPECT_EQ(order, (std::vector<std::string>{"a:disable", "a:destroy", "b1:awake", "b2:awake"}));
    order.clear();
    w.step();
    EXPECT_EQ(order, (std::vector<std::string>{"b1:start", "b2:start"}));
}

}  // namespace
