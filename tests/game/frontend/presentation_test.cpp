/*
 * Drives small screen behaviours in a simulated World: two spinners, a material tint, a song
 * player, a popup closer, an enable and disable relay and a screen reporter. Each test builds a
 * scene in a lambda, keeps hold of what it needs, then advances simulated time or calls and
 * switches objects directly. Results are read back from transforms, logs and recorded calls. Log
 * entries accumulate within one World, so the order of calls and log checks matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/Audio.hpp"
#include "engine/Color.hpp"
#include "engine/Engine.hpp"
#include "engine/Material.hpp"
#include "game/ads/AdManager.hpp"
#include "game/ads/ScreenAnalytics.hpp"
#include "game/frontend/ChangeMaterialColor.hpp"
#include "game/frontend/ClosePopup.hpp"
#include "game/frontend/Ondisable.hpp"
#include "game/frontend/Rotate.hpp"
#include "game/frontend/Rotate_load.hpp"
#include "game/frontend/SongsOnOff.hpp"
#include "game/frontend/ToolKit_Firebase_Events.hpp"
#include "support/World.hpp"

namespace {

using engine::Vec3;
using testing_support::World;

TEST(Spinners, RotateLoadTurnsAQuarterPerSecondAboutItsOwnVerticalAxis) {
    World w{1.0f / 50.0f};
    engine::GameObject* o = nullptr;
    w.build([&](engine::EngineServices& e) {
        o = &e.create("Model");
        o->set_euler_angles(Vec3(0.0f, 0.0f, 90.0f));  // its own vertical now points along world -x
        o->add_component<game::Rotate_load>().Y = 90.0f;
    });
    // The roll sends up from +y to -x and leaves forward at +z. A turn about the world's vertical
    // would swing up away from -x, so comparing it before and after tells the two axes apart.
    const Vec3 up = o->up();
    w.run_for(1.0);
    EXPECT_NEAR(glm::length(o->up() - up), 0.0f, 1e-4) << "about its own axis";
    // At 50 steps a second each step turns 1.8 degrees. One step too many or too few would give a
    // dot product of about 0.031, outside the tolerance.
    EXPECT_NEAR(glm::dot(o->forward(), Vec3(0, 0, 1)), 0.0f, 2e-2) << "a quarter turn";
    w.set_time_scale(0.0f);
    const Vec3 f = o->forward();
    w.run_for(1.0);
    EXPECT_NEAR(glm::length(o->forward() - f), 0.0f, 1e-6) << "paused, it stands still";
}

TEST(Spinners, RotateCirclesItsTargetIn18SecondsAtAConstantDistance) {
    World w{1.0f / 50.0f};
    engine::GameObject* o = nullptr;
    w.build([&](engine::EngineServices& e) {
        auto& centre = e.create("Centre");
        centre.set_position(Vec3(1.0f, 0.0f, 1.0f));
        o = &e.create("Drone");
        // The drone is 3 units from the centre along x and 2 above it. Half a circle at 20 degrees
        // a second takes 9 s and ends at x = 1 - 3 = -2, with height and z unchanged.
        o->set_position(Vec3(4.0f, 2.0f, 1.0f));
        o->add_component<game::Rotate>().target = &centre;
    });
    const Vec3 start = o->position();
    w.run_for(9.0);
    EXPECT_NEAR(glm::length(o->position() - Vec3(-2.0f, 2.0f, 1.0f)), 0.0f, 1e-2) << "half way round";
    w.run_for(9.0);
    EXPECT_NEAR(glm::length(o->position() - start), 0.0f, 1e-2);
}

TEST(ChangeMaterialColor, TintsTheSharedMaterialOrSaysWhatIsMissing) {
    World w;
    auto material = std::make_shared<engine::Material>();
    w.build([&](engine::EngineServices& e) {
        e.create("Tinted").add_component<game::ChangeMaterialColor>().targetMaterial = material;
        e.create("Unset").add_component<game::ChangeMaterialColor>();
    });
    w.step();
    // The test reads its own shared pointer, so the tint has to land on the shared material
    // itself. The colour need only differ from white, but its alpha must stay at 1.
    EXPECT_NE(material->color, engine::Color::white());
    EXPECT_EQ(material->color.a, 1.0f);
    EXPECT_TRUE(w.logged_error("Please assign a material to the script."));
}

TEST(SongsOnOff, PlaysFromItsListOnItsOwnSource) {
    World w;
    game::SongsOnOff* one = nullptr;
    game::SongsOnOff* none = nullptr;
    game::SongsOnOff* mute = nullptr;
    engine::AudioSource* source = nullptr;
    auto clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"only", 1.0f});
    w.build([&](engine::EngineServices& e) {
        auto& a = e.create("One");
        source = &a.add_component<engine::AudioSource>();
        one = &a.add_component<game::SongsOnOff>();
        one->audioClips = {clip};
        auto& b = e.create("Empty");
        b.add_component<engine::AudioSource>();
        none = &b.add_component<game::SongsOnOff>();
        mute = &e.create("NoSource").add_component<game::SongsOnOff>();
        mute->audioClips = {clip};
    });
    w.step();
    // One component has a source but no clips, the other a clip but no source. Neither may log a
    // play, and this is checked before the working one adds its own entries.
    none->PlayRandomSong();
    mute->PlayRandomSong();
    EXPECT_FALSE(w.logged("played"));
    // With a single clip in the list the random pick has one possible outcome, which makes the
    // clip check below deterministic.
    for (int i = 0; i < 3; ++i) one->PlayRandomSong();
    EXPECT_EQ(source->clip, clip);
    EXPECT_TRUE(source->is_playing());
    EXPECT_EQ(w.count_logged("played"), 3u);
    // Stopping without a source still logs its line; the text is matched exactly as the component
    // writes it.
    mute->StopSong();
    EXPECT_EQ(w.count_logged("stoped"), 1u);
}

TEST(ClosePopup, RemovesThePopupAQuarterSecondLater) {
    World w{0.05f};
    game::ClosePopup* closer = nullptr;
    w.build([&](engine::EngineServices& e) {
        auto& popup = e.create("Popup");
        closer = &e.create("Closer").add_component<game::ClosePopup>();
        closer->Popup = &popup;
    });
    closer->Close_Popup();
    // The checks fall at 0.2 s and 0.3 s, one 0.05 s step either side of the delay, so the exact
    // frame on which it expires does not matter.
    w.run_for(0.2);
    EXPECT_NE(w->find("Popup"), nullptr);
    w.run_for(0.1);
    EXPECT_EQ(w->find("Popup"), nullptr);
}

TEST(Ondisable, RunsItsListsInOrderOnEverySwitchAndAtUnload) {
    World w;
    std::string journal;
    engine::GameObject* o = nullptr;
    w.build([&](engine::EngineServices& e) {
        o = &e.create("Relay");
        auto& r = o->add_component<game::Ondisable>();
        r.OnEnableEvent.add_persistent_listener([&] { journal += "a"; });
        // The throwing listener sits between the two that write, so reaching "b" proves the list
        // carries on after a failure.
        r.OnEnableEvent.add_persistent_listener([] { throw std::runtime_error("broken call"); });
        r.OnEnableEvent.add_persistent_listener([&] { journal += "b"; });
        r.OnDisableEvent.add_persistent_listener([&] { journal += "-"; });
    });
    EXPECT_EQ(journal, "ab") << "the scene loading with it on counts; a failing call stops nothing";
    o->set_active(false);
    o->set_active(true);
    EXPECT_EQ(journal, "ab-ab");
    // Building a second scene unloads the first, which must run the disable list once more
    // although nobody switched the object off.
    w.build([](engine::EngineServices& e) { e.create("Next"); }, "Next");
    EXPECT_EQ(journal, "ab-ab-");
    EXPECT_TRUE(w.logged_error("broken call"));
}

// Analytics standing in for the ads work's analytics behaviour.
class RecordingAnalytics : public engine::Behaviour, public game::ScreenAnalytics {
public:
    // Names are kept in call order, so a test can compare both how many reports arrived and what
    // they said.
    std::vector<std::string> events;
    void Log_Screen_Event(const std::string& name) override { events.push_back(name); }
};

TEST(ToolKit_Firebase_Events, EverySwitchOnReportsTheScreenOnceAnalyticsIsReady) {
    World w;
    auto& ads = w->create("Ads");
    auto& facade = ads.add_component<game::AdManager>();
    auto& analytics = ads.add_component<RecordingAnalytics>();
    engine::GameObject* pause = nullptr;
    w.build([&](engine::EngineServices& e) {
        pause = &e.create("PauseScreen");
        // The object goes inactive before the component is added, so the first switch-on is the
        // explicit one further down.
        pause->set_active(false);
        pause->add_component<game::ToolKit_Firebase_Events>().FirebaseEvents = static_cast<game::Events>(8);
        auto& odd = e.create("Odd");
        odd.set_active(false);
        odd.add_component<game::ToolKit_Firebase_Events>().FirebaseEvents = static_cast<game::Events>(16);
    });
    pause->set_active(true);
    pause->set_active(false);
    EXPECT_TRUE(analytics.events.empty()) << "before analytics is ready the report is dropped";

    facade.firebaseLoaded = true;
    for (int i = 0; i < 3; ++i) {
        pause->set_active(true);
        pause->set_active(false);
    }
    // Three names, not four: the switch-on made before analytics was ready is not queued and sent
    // later. The spelling is part of what is compared.
    EXPECT_EQ(analytics.events, (std::vector<std::string>(3, "GamePasued_Screen")));
    EXPECT_EQ(game::ScreenEventName(static_cast<game::Events>(16)), "");
    EXPECT_EQ(game::ScreenEventName(game::Events::DifficulityScreen), "Difficulity_Screen");
}

}  // namespace
