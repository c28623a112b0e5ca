/*
 * Builds small scenes in a World, steps them frame by frame and compares the hooks that ran with
 * an expected list. Recorder behaviours write "id:hook" strings through the file-wide journal
 * pointer, which the fixture aims at its own vector while a test body runs. take() empties that
 * vector, so each expectation covers just what happened since the previous take. Counter and
 * Ticker count frames instead. The later tests use no journal and check transforms, copies,
 * messages and lookup by name directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "support/World.hpp"

using engine::Engine;
using engine::EngineServices;
using engine::GameObject;
using testing_support::World;

namespace {

// Null except while a JournalTest is running. It points at a vector the fixture owns, so it must
// be cleared before that fixture goes away.
std::vector<std::string>* journal = nullptr;

// Writes every hook it receives to the journal.
class Recorder : public engine::Behaviour {
public:
    // Inside the initialiser's parentheses, id is the parameter, which hides the member of the
    // same name.
    explicit Recorder(std::string id = "r") : id(std::move(id)) {}
    std::string id;
    void awake() override { note("awake"); }
    void on_enable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }
    // With id "d" and hook "update" the entry reads "d:update". When no journal is set the entry
    // is dropped, so a Recorder also works outside the fixture.
    void note(const std::string& what) {
        if (journal) journal->push_back(id + ":" + what);
    }
};

// Shows how many frames reached a behaviour, where the order of hooks does not matter.
class Counter : public engine::Behaviour {
public:
    int updates = 0;
    void update() override { ++updates; }
};

// A World declared in a test body is destroyed when the body ends, before TearDown, so hooks that
// run during its destruction still find a live vector.
class JournalTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &lines; }
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> lines;
    // Hands over the entries and leaves an empty vector in place. The journal pointer stays valid
    // because the vector object itself is not replaced.
    std::vector<std::string> take() { return std::exchange(lines, {}); }
};

using Lifecycle = JournalTest;

TEST_F(Lifecycle, EveryCreationHookOfASceneRunsBeforeAnyFirstFrame) {
    World w;
    w.build([](EngineServices& e) {
        e.create("a").add_component<Recorder>("a");
        e.create("b").add_component<Recorder>("b");
    });
    EXPECT_EQ(take(), (std::vector<std::string>{"a:awake", "a:enable", "b:awake", "b:enable"}));
    // Both starts come before either update: start is a pass over all new behaviours, not a step
    // taken just before each one's own first update.
    w.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update"}));
}

TEST_F(Lifecycle, SwitchedOffObjectWakesWhenFirstSwitchedOn) {
    World w;
    GameObject* off = nullptr;
    w.build([&](EngineServices& e) {
        off = &e.create("off");
        off->add_component<Recorder>("o");
        // Switched off before the builder returns, so the object misses the wake-up that follows
        // the build, and even awake is put off.
        off->set_active(false);
    });
    w.step(3);
    EXPECT_TRUE(take().empty());
    // awake and enable run inside this call, while start waits for the next frame.
    off->set_active(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"o:awake", "o:enable"}));
    w.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"o:start", "o:update"}));
    // A second off and on gives disable and enable alone, since awake runs once in a behaviour's
    // life.
    off->set_active(false);
    off->set_active(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"o:disable", "o:enable"}));
}

TEST_F(Lifecycle, ParentSwitchOffReachesChildrenAndStopsTheirUpdates) {
    World w;
    GameObject* parent = nullptr;
    Counter* counter = nullptr;
    w.build([&](EngineServices& e) {
        parent = &e.create("parent");
        GameObject& child = e.create("child", parent);
        child.add_component<Recorder>("c");
        counter = &child.add_component<Counter>();
    });
    w.step(2);
    // Throws away the hooks of the build and the first two frames, so that the disable stands
    // alone below.
    take();
    parent->set_active(false);
    // The child's own flag stays on; only the combined state, which takes in the parent, turns
    // off.
    EXPECT_FALSE(parent->child(0).active_in_hierarchy());
    EXPECT_TRUE(parent->child(0).active_self());
    EXPECT_EQ(take(), (std::vector<std::string>{"c:disable"}));
    // Five more frames must leave the count at the 2 reached before the switch-off.
    w.step(5);
    EXPECT_EQ(counter->updates, 2);
}

TEST_F(Lifecycle, DisabledBehaviourGetsNoUpdateButItsObjectStaysActive) {
    World w;
    Counter* counter = nullptr;
    w.build([&](EngineServices& e) { counter = &e.create("o").add_component<Counter>(); });
    w.step(2);
    // Switches off the behaviour rather than its object. The count goes 2, stays 2 over three
    // frames, then reaches 3 one frame after it is enabled again.
    counter->set_enabled(false);
    w.step(3);
    EXPECT_EQ(counter->updates, 2);
    counter->set_enabled(true);
    w.step(1);
    EXPECT_EQ(counter->updates, 3);
}

TEST_F(Lifecycle, DestroyHappensAtTheEndOfTheFrameAndReferencesGoMissing) {
    World w;
    GameObject* doomed = nullptr;
    w.build([&](EngineServices& e) {
        doomed = &e.create("doomed");
        doomed->add_component<Recorder>("d");
    });
    w.step();
    take();
    // The text given to the Ref is the name that turns up in the error once the target is gone.
    engine::Ref<GameObject> ref{"Target"};
    ref = doomed;
    // Only marks the object. It still gets the update of the coming frame, and disable and destroy
    // follow at that frame's end, which is why "d:update" leads the list below.
    w->destroy(*doomed);
    EXPECT_TRUE(ref.alive());  // still there for the rest of the frame
    w.step();
    EXPECT_FALSE(ref.alive());
    EXPECT_EQ(take(), (std::vector<std::string>{"d:update", "d:disable", "d:destroy"}));
    try {
        // Going through the arrow on a dead Ref throws, so FAIL is reached only if it did not.
        ref->set_active(true);
        FAIL() << "a missing reference must throw";
    } catch (const engine::MissingReference& e) {
        EXPECT_NE(std::string(e.what()).find("'Target'"), std::string::npos) << e.what();
    }
}

TEST_F(Lifecycle, ErrorInAHookIsLoggedAndTheNextCallGoesOn) {
    struct Thrower : engine::Behaviour {
        // Never assigned, so update throws in every frame.
        engine::Ref<GameObject> Missing{"Missing"};
        void update() override { Missing->set_active(false); }
    };
    World w;
    Counter* after = nullptr;
    w.build([&](EngineServices& e) {
        // The thrower is created first and, as hooks follow creation order, updates first. The
        // counter can reach 2 only if the error is caught for each call and does not end the
        // frame.
        e.create("bad").add_component<Thrower>();
        after = &e.create("good").add_component<Counter>();
    });
    w.step(2);
    EXPECT_EQ(after->updates, 2);
    EXPECT_TRUE(w.logged_error("missing scene reference 'Missing'"));
    EXPECT_TRUE(w.logged_error("on 'bad'"));
}

// Counts frames in a routine, so a test can see whether it still runs.
class Ticker : public engine::Behaviour {
public:
    int ticks = 0;
    // The loop has no end, so the routine stops only when the engine drops it. It waits before it
    // counts, so starting it adds no tick by itself.
    engine::Routine tick() {
        for (;;) {
            co_await engine::next_frame();
            ++ticks;
        }
    }
};

TEST_F(Lifecycle, ASceneBuilderTouchingSurvivorsRunsTheirHooksAsAtAnyOtherTime) {
    World w;
    GameObject* keeper = nullptr;   // gets a new behaviour from the next scene's builder
    GameObject* quiet = nullptr;    // switched off by it
    GameObject* sleeper = nullptr;  // switched on by it
    Ticker* ticker = nullptr;
    w->set_scene_table({
        {0, "Boot",
         [&](EngineServices& e) {
             keeper = &e.create("Keeper");
             quiet = &e.create("Quiet");
             quiet->add_component<Recorder>("q");
             ticker = &quiet->add_component<Ticker>();
             sleeper = &e.create("Sleeper");
             sleeper->add_component<Recorder>("s");
             // Without this the three objects would go with the Boot scene, and the Menu builder
             // would use dangling pointers.
             for (GameObject* o : {keeper, quiet, sleeper}) e.dont_destroy_on_load(*o);
         }},
        {1, "Menu",
         [&](EngineServices& e) {
             keeper->add_component<Recorder>("k");
             quiet->set_active(false);
             sleeper->set_active(true);
             e.create("menu").add_component<Recorder>("m");
         }},
    });
    w.load("Boot");
    // By now the sleeper has had awake but no frame, so its start is still owed. That is why Menu
    // brings "s:enable" without an awake, and "s:start" comes only in the frame after.
    sleeper->set_active(false);
    ticker->start_coroutine(ticker->tick());
    // This one frame takes ticks to 1. Loading Menu switches the ticker's object off and ends its
    // routine, so the count is still 1 two frames later.
    w.step();
    take();
    ASSERT_EQ(w->running_routines(), 1u);

    w.load("Menu");
    // The survivors hear at once what happens to them; the new scene's own
    // objects wait until it stands.
    EXPECT_EQ(take(),
              (std::vector<std::string>{"k:awake", "k:enable", "q:disable", "s:enable", "m:awake", "m:enable"}));
    EXPECT_EQ(w->running_routines(), 0u);
    w.step(2);
    EXPECT_EQ(ticker->ticks, 1);
    EXPECT_EQ(take(), (std::vector<std::string>{"k:start", "s:start", "m:start", "k:update", "s:update", "m:update",
                                                "k:update", "s:update", "m:update"}));
}

TEST_F(Lifecycle, ACopyMadeWhileASceneIsBuiltWakesWithTheScene) {
    World w;
    w.build([&](EngineServices& e) {
        GameObject& t = e.create_template("T");
        t.add_component<Recorder>("copy");
        // The template and its copy both carry a Recorder named "copy", yet one pair of entries
        // appears: the template stays silent and the copy waits until the builder has returned.
        e.instantiate(t);
        e.create("after").add_component<Recorder>("after");
        EXPECT_TRUE(lines.empty());
    });
    EXPECT_EQ(take(), (std::vector<std::string>{"copy:awake", "copy:enable", "after:awake", "after:enable"}));
}

TEST_F(Lifecycle, ParentAndChildDestroyedInOneFrameHearEachHookOnce) {
    // The child is doomed twice, by its own mark and through its parent. Neither order of marking
    // may run its hooks twice or change their sequence.
    for (const bool child_first : {true, false}) {
        SCOPED_TRACE(child_first ? "child marked first" : "parent marked first");
        World w;
        GameObject* parent = nullptr;
        GameObject* child = nullptr;
        w.build([&](EngineServices& e) {
            parent = &e.create("p");
            parent->add_component<Recorder>("p");
            child = &e.create("c", parent);
            child->add_component<Recorder>("c");
        });
        w.step();
        take();
        if (child_first) w->destroy(*child);
        w->destroy(*parent);
        if (!child_first) w->destroy(*child);
        w.step();
        // Both objects are disabled before either is destroyed, so a destroy hook runs when the
        // whole branch is already off.
        EXPECT_EQ(take(), (std::vector<std::string>{"p:update", "c:update", "p:disable", "c:disable", "p:destroy",
                                                    "c:destroy"}));
        EXPECT_EQ(w->find("c"), nullptr);
        EXPECT_EQ(w->find("p"), nullptr);
    }
}

TEST(Transform, ReparentingKeepsTheWorldPose) {
    World w;
    w.build([](EngineServices&) {});
    GameObject& parent = w->create("parent");
    GameObject& child = w->create("child");
    parent.set_position({10, 0, 0});
    parent.set_euler_angles({0, 90, 0});
    // Placed in the world before it has a parent. Attaching it to a parent that is moved and
    // turned must rewrite its local pose so that these world numbers hold.
    child.set_position({1, 2, 3});
    child.set_parent(&parent);
    EXPECT_NEAR(child.position().x, 1, 1e-4);
    EXPECT_NEAR(child.position().z, 3, 1e-4);
    // A parent's move carries the child along: its world y goes from 2 to 2 + 5 = 7.
    parent.translate_world({0, 5, 0});
    EXPECT_NEAR(child.position().y, 7, 1e-4);
    // Moving along its own axes: after a 90 degree yaw, forward is world +x.
    parent.translate({0, 0, 1});
    EXPECT_NEAR(parent.position().x, 11, 1e-4);
    EXPECT_EQ(&child.root(), &parent);
}

TEST(Transform, AnObjectIsPartOfItselfAndOfEveryAncestorOnly) {
    World w;
    w.build([](EngineServices&) {});
    GameObject& car = w->create("car");
    GameObject& body = w->create("body", &car);
    GameObject& wheel = w->create("wheel", &body);
    GameObject& other = w->create("other");
    EXPECT_TRUE(wheel.part_of(wheel));
    EXPECT_TRUE(wheel.part_of(body));
    EXPECT_TRUE(wheel.part_of(car));
    EXPECT_FALSE(car.part_of(wheel)) << "a parent is not part of its child";
    EXPECT_FALSE(wheel.part_of(other));
    // Membership follows the current chain of parents, so moving the wheel changes the answer at
    // once.
    wheel.set_parent(&other);
    EXPECT_FALSE(wheel.part_of(car)) << "re-parented, it left the car";
    EXPECT_TRUE(wheel.part_of(other));
}

TEST(Transform, RotateAroundAWorldPoint) {
    World w;
    w.build([](EngineServices&) {});
    GameObject& o = w->create("o");
    o.set_position({1, 0, 0});
    // A quarter turn about +y takes (1, 0, 0) to (0, 0, -1). The object's own heading turns by the
    // same 90 degrees, not just its position.
    o.rotate_around({0, 0, 0}, {0, 1, 0}, 90);
    EXPECT_NEAR(o.position().x, 0, 1e-4);
    EXPECT_NEAR(o.position().z, -1, 1e-4);
    EXPECT_NEAR(o.euler_angles().y, 90, 1e-3);
}

TEST(Instantiate, CopyPointsInnerReferencesAtTheCopy) {
    struct Holder : engine::Behaviour {
        engine::Ref<GameObject> Muzzle{"Muzzle"};
        engine::Ref<GameObject> Outside{"Outside"};
        bool woke = false;
        void awake() override { woke = true; }
    };
    World w;
    GameObject* outside = nullptr;
    GameObject* tmpl = nullptr;
    w.build([&](EngineServices& e) {
        outside = &e.create("outside");
        tmpl = &e.create_template("Gun");
        GameObject& muzzle = e.create("muzzle", tmpl);
        muzzle.set_local_position({0, 0, 2});
        auto& h = tmpl->add_component<Holder>();
        // Points inside the template's own branch, so the copy must get a Ref to its own muzzle.
        // Outside lies beyond the branch and must stay shared.
        h.Muzzle = &muzzle;
        h.Outside = outside;
    });
    EXPECT_FALSE(tmpl->get_component<Holder>()->woke);  // templates never run hooks
    // The quaternion is the identity with w first. The muzzle sits 2 along z from its parent, so
    // in the copy it lands at world (5, 0, 2).
    GameObject& copy = w->instantiate(*tmpl, {5, 0, 0}, engine::Quat(1, 0, 0, 0));
    auto* h = copy.get_component<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->woke);
    EXPECT_EQ(h->Muzzle.try_get(), &copy.child(0));
    EXPECT_EQ(h->Outside.try_get(), outside);
    EXPECT_NEAR(copy.child(0).position().z, 2, 1e-4);
    EXPECT_NEAR(copy.child(0).position().x, 5, 1e-4);
}

TEST(Messages, ReachComponentsAndGoUpwardsWithoutNeedingAReceiver) {
    struct Listener : engine::Behaviour {
        std::vector<std::string> got;
        // Writes "name=value" with the number cut to an integer, or just the name when no argument
        // came: -5.0f gives "ChangeHealth=-5".
        void on_message(std::string_view name, std::optional<float> arg) override {
            got.push_back(std::string(name) + (arg ? "=" + std::to_string(static_cast<int>(*arg)) : ""));
        }
    };
    World w;
    Listener* top = nullptr;
    GameObject* leaf = nullptr;
    w.build([&](EngineServices& e) {
        GameObject& root = e.create("root");
        top = &root.add_component<Listener>();
        GameObject& mid = e.create("mid", &root);  // no receiver here
        leaf = &e.create("leaf", &mid);
    });
    // Goes to the leaf's own components only. Nobody there listens, which is no error, and the
    // root hears nothing.
    leaf->send_message("Fire");
    EXPECT_TRUE(top->got.empty());
    // Climbs past mid, which has no receiver, and still reaches the root.
    leaf->send_message_upwards("ChangeHealth", -5.0f);
    EXPECT_EQ(top->got, (std::vector<std::string>{"ChangeHealth=-5"}));
}

TEST(Find, OnlySwitchedOnObjectsAreFoundByName) {
    World w;
    w.build([](EngineServices& e) {
        // Both objects share a name and the first is switched off, so the tag tells which one find
        // returned.
        e.create("Player").set_active(false);
        e.create("Player").set_tag("Second");
    });
    ASSERT_NE(w->find("Player"), nullptr);
    EXPECT_EQ(w->find("Player")->tag(), "Second");
    EXPECT_EQ(w->find("Nobody"), nullptr);
}

}  // namespace
