/*
 * Checks the full text and the short digest that the engine makes of a world's store and objects.
 * digest_of builds one fixed scene in a fresh World, applies an optional change and returns the
 * digest, so two calls differ by that change alone. The first three tests compare such digests for
 * equal, changed and nearly equal states. The last one reads the full text to pin its layout,
 * order and rounding.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Digest.hpp"
#include "engine/Store.hpp"
#include "support/World.hpp"

using engine::Engine;
using engine::EngineServices;
using engine::GameObject;
using engine::Vec3;
using testing_support::World;

namespace {

// A small state; `change` alters it after it is built.
std::string digest_of(const std::function<void(EngineServices&, GameObject& car, GameObject& panel)>& change = {}) {
    // The World is local, so each call starts from the same state and no change leaks into the
    // next digest.
    World w;
    GameObject* car = nullptr;
    GameObject* panel = nullptr;
    w.build([&](EngineServices& e) {
        e.store().set_int("TotalCoins", 300);
        e.store().set_float("Volume", 0.5f);
        car = &e.create("Car");
        car->set_position(Vec3(1.2f, 0.0f, -3.4f));
        auto& canvas = e.create("Canvas");
        panel = &e.create("Panel", &canvas);
        e.create("Wheel", car).set_local_position(Vec3(0.5f, 0, 0));
    });
    // An empty std::function throws when called, and the plain baseline passes none.
    if (change) change(w.engine(), *car, *panel);
    return engine::state_digest_text(w.engine());
}

TEST(Digest, IsTheSameForTheSameStateAndSixteenHexDigits) {
    const std::string d = digest_of();
    EXPECT_EQ(d, digest_of());
    EXPECT_EQ(d.size(), 16u);
    EXPECT_EQ(d.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(Digest, ShowsEveryChangeOfStoreOrObjects) {
    const std::string base = digest_of();
    const std::pair<const char*, std::function<void(EngineServices&, GameObject&, GameObject&)>> changes[] = {
        {"a stored int", [](EngineServices& e, GameObject&, GameObject&) { e.store().set_int("TotalCoins", 301); }},
        {"a stored float by one bit", [](EngineServices& e, GameObject&,
                                         GameObject&) { e.store().set_float("Volume", std::nextafter(0.5f, 1.0f)); }},
        {"a value's kind",
         [](EngineServices& e, GameObject&, GameObject&) { e.store().set_float("TotalCoins", 300.0f); }},
        {"a new key", [](EngineServices& e, GameObject&, GameObject&) { e.store().set_int("Tatorial", 0); }},
        {"a millimetre along x",
         [](EngineServices&, GameObject& car, GameObject&) { car.translate_world(Vec3(0.001f, 0, 0)); }},
        {"a millimetre down",
         [](EngineServices&, GameObject& car, GameObject&) { car.translate_world(Vec3(0, -0.001f, 0)); }},
        {"a child's millimetre",
         [](EngineServices&, GameObject& car, GameObject&) { car.child(0).set_local_position(Vec3(0.501f, 0, 0)); }},
        {"an active flag", [](EngineServices&, GameObject&, GameObject& panel) { panel.set_active(false); }},
        {"a name", [](EngineServices&, GameObject&, GameObject& panel) { panel.set_name("Panal"); }},
        {"a parent", [](EngineServices&, GameObject& car, GameObject& panel) { panel.set_parent(&car); }},
        {"a new object", [](EngineServices& e, GameObject&, GameObject&) { e.create("Extra"); }},
    };
    // Each change runs on a scene of its own and is compared with the baseline, so a failure names
    // the one change that the digest missed.
    for (const auto& [what, change] : changes) EXPECT_NE(digest_of(change), base) << what;
}

TEST(Digest, IgnoresNoiseBelowAMillimetreAndTheOrderKeysWereWritten) {
    const std::string base = digest_of();
    EXPECT_EQ(digest_of([](EngineServices&, GameObject& car, GameObject&) {
                  // Positions count in whole millimetres, rounded to the nearest: z goes from
                  // -3400 to -3399.9 and still reads -3400, while cutting off the fraction would
                  // give -3399. The y of -0.2 must read the same as a plain 0.
                  car.translate_world(Vec3(0.0002f, -0.0002f, 0.0001f));
              }),
              base);
    EXPECT_EQ(digest_of([](EngineServices& e, GameObject&, GameObject&) {
                  // Rewritten in the other order, same values.
                  e.store().set_float("Volume", 0.5f);
                  e.store().set_int("TotalCoins", 300);
              }),
              base);
}

TEST(Digest, TextListsStoreKeysInOrderThenObjectsByDepth) {
    World w;
    w.build([](EngineServices& e) {
        // Written before the key that sorts first, so the expected text shows sorting and not the
        // order of writing.
        e.store().set_int("b", 2);
        e.store().set_int("a\n", 1);  // keys are bytes; quoting keeps lines whole
        // 0.0014 is 1.4 millimetres and prints as 1; 1e20 prints as the word far in place of a
        // number.
        e.create("Root", nullptr).set_position(Vec3(0.0014f, -2.0f, 1e20f));
        // Child sets no position of its own, yet its line repeats Root's numbers: the text gives
        // world positions.
        e.create("Child", e.find("Root")).set_active(false);
    });
    EXPECT_EQ(engine::state_text(w.engine()),
              "store \"a\\x0a\" int 1\n"
              "store \"b\" int 2\n"
              "object 0 \"Root\" on 1 -2000 far\n"
              "object 1 \"Child\" off 1 -2000 far\n");
}

}  // namespace
