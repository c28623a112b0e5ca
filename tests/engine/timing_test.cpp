/*
 * Drives coroutines, delayed calls, clocks, input and random numbers, mostly through a simulated
 * `World` whose time moves when a test calls `step` or `run_for`. A typical test builds a scene,
 * hands a `Routine` to `start_coroutine` on a behaviour, advances the world and then reads a
 * counter that the routine raises. `RoutineFixture` supplies a scene with one object, while the
 * tests that free a behaviour in mid-run load named scenes from a table. In the timed tests the
 * order is fixed: start the work, advance time, then read the result.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <malloc.h>

#include "engine/Engine.hpp"
#include "engine/Routine.hpp"
#include "support/World.hpp"

using engine::Engine;
using engine::EngineServices;
using engine::GameObject;
using engine::Routine;
using testing_support::World;

namespace {

class Timed : public engine::Behaviour {
public:
    std::vector<double> marks;
    int steps = 0;
    Routine wait_then_mark(double seconds) {
        co_await engine::wait_seconds(seconds);
        marks.push_back(engine().time().time());
        ++steps;
    }
    // Raises `steps` after each wait, so `ticks(3)` adds nothing before the first frame and 3 in
    // total after three frames. With `n` at zero or below it ends without waiting.
    Routine ticks(int n) {
        for (int i = 0; i < n; ++i) {
            co_await engine::next_frame();
            ++steps;
        }
    }
};

struct RoutineFixture : ::testing::Test {
    World w;
    // Both pointers are borrowed from the world and filled by the build callback in `SetUp`; they
    // are good only while the object lives.
    Timed* timed = nullptr;
    GameObject* object = nullptr;
    void SetUp() override {
        w.build([&](EngineServices& e) {
            object = &e.create("timed");
            timed = &object->add_component<Timed>();
        });
        w.step();
    }
};

using Routines = RoutineFixture;

TEST_F(Routines, WaitSecondsResumesOnTimeNeverEarlier) {
    timed->start_coroutine(timed->wait_then_mark(3.0));
    // The checks sit at 2.95 and 3.05 seconds, either side of the 3.0 wait, so they do not depend
    // on the exact frame that ends it.
    w.run_for(2.95);
    EXPECT_EQ(timed->steps, 0);
    w.run_for(0.1);
    EXPECT_EQ(timed->steps, 1);
}

TEST_F(Routines, APauseHoldsScaledWaits) {
    timed->start_coroutine(timed->wait_then_mark(1.0));
    w.run_for(0.5);
    w.set_time_scale(0.0f);
    // Ten seconds at scale zero add nothing to the wait. Scaled time stands at 0.5 here, reaches
    // 0.95 after the next run and passes 1.0 only with the last one, at 1.05.
    w.run_for(10.0);
    EXPECT_EQ(timed->steps, 0);
    w.set_time_scale(1.0f);
    w.run_for(0.45);
    EXPECT_EQ(timed->steps, 0);
    w.run_for(0.1);
    EXPECT_EQ(timed->steps, 1);
}

TEST_F(Routines, EndWhenTheirObjectIsSwitchedOffButNotWhenOnlyTheBehaviourIs) {
    timed->start_coroutine(timed->wait_then_mark(1.0));
    timed->set_enabled(false);
    w.run_for(1.1);
    EXPECT_EQ(timed->steps, 1);

    // The behaviour is still disabled when this second routine starts. `steps` already holds 1
    // from the first, so a final value of 1 means the second never got past its wait.
    timed->start_coroutine(timed->wait_then_mark(1.0));
    object->set_active(false);
    // No frame runs between the switch-off and this check, so the count has to drop inside
    // `set_active` itself.
    EXPECT_EQ(w->running_routines(), 0u);
    // Switching the object on again must not revive the routine; two seconds would be ample for
    // its one-second wait.
    object->set_active(true);
    w.run_for(2.0);
    EXPECT_EQ(timed->steps, 1);
}

TEST_F(Routines, EndWhenTheirObjectIsDestroyed) {
    // A hundred ticks far outlast the six frames stepped here, so a count of zero can only come
    // from the destroy.
    timed->start_coroutine(timed->ticks(100));
    w.step(3);
    w->destroy(*object);
    w.step(3);
    EXPECT_EQ(w->running_routines(), 0u);
}

TEST_F(Routines, SeveralRunAtOnceAndNextFrameWaitsOneFrame) {
    timed->start_coroutine(timed->ticks(3));
    timed->start_coroutine(timed->ticks(3));
    w.step(1);
    EXPECT_EQ(timed->steps, 2);
    // Two more frames would finish both routines. Running five shows that each stops at 3 ticks, 6
    // together, and then leaves the running count.
    w.step(5);
    EXPECT_EQ(timed->steps, 6);
    EXPECT_EQ(w->running_routines(), 0u);
}

TEST_F(Routines, RunOnTheBehaviourTheyAreStartedOn) {
    Timed* other = nullptr;
    GameObject& o = w->create("other");
    other = &o.add_component<Timed>();
    // Started by `timed`'s code, but on `other`: switching `other` off ends it.
    other->start_coroutine(timed->wait_then_mark(1.0));
    o.set_active(false);
    w.run_for(1.5);
    // The coroutine body belongs to `timed`, so its counter is the one that would reach 1 if the
    // routine had lived through the 1.0 second wait.
    EXPECT_EQ(timed->steps, 0);
}

TEST_F(Routines, ARoutineThatSwitchesOffItsOwnObjectStopsAtItsNextWait) {
    struct SelfOff : engine::Behaviour {
        int after = 0;
        Routine run() {
            co_await engine::next_frame();
            game_object().set_active(false);
            ++after;  // runs: the switch-off takes effect at the next wait
            co_await engine::next_frame();
            ++after;
        }
    };
    auto& s = w->create("self").add_component<SelfOff>();
    s.start_coroutine(s.run());
    // Two frames would be enough for both increments, so a value of 1 after four shows that the
    // second wait never returned.
    w.step(4);
    EXPECT_EQ(s.after, 1);
    EXPECT_EQ(w->running_routines(), 0u);
}

TEST_F(Routines, AnErrorInsideARoutineIsLoggedAndEndsOnlyThatRoutine) {
    struct Failing : engine::Behaviour {
        // Never bound to an object, so using it raises an error, and that error has to quote the
        // label given here.
        engine::Ref<GameObject> Gone{"Gone"};
        Routine run() {
            co_await engine::next_frame();
            Gone->set_active(true);
        }
    };
    auto& f = w->create("f").add_component<Failing>();
    f.start_coroutine(f.run());
    // Runs in the same frames as the failing routine; reaching 2 shows that the failure did not
    // stop its neighbours.
    timed->start_coroutine(timed->ticks(2));
    w.step(3);
    EXPECT_TRUE(w.logged_error("'Gone'"));
    EXPECT_EQ(timed->steps, 2);
}

// A routine that replaces the scene frees its own behaviour while it runs;
// whatever it does next, nothing may reach the freed behaviour again.
struct SceneSwitcher : engine::Behaviour {
    // Static so that it can be read after the instance is freed. It also carries over between
    // cases, so each case must reset it.
    static inline int resumed_after_switch = 0;
    // The runtime, to replace the scene at once as a test may.
    Engine* runtime = nullptr;
    Routine switch_then_wait() {
        co_await engine::next_frame();
        // `runtime` is read before the switch because the member lives in the behaviour that
        // `load_scene_now` frees.
        Engine& e = *runtime;
        e.load_scene_now("Next");
        co_await engine::wait_seconds(0.1);
        ++resumed_after_switch;
    }
    Routine switch_then_fail() {
        co_await engine::next_frame();
        runtime->load_scene_now("Next");
        // Thrown when the behaviour is already gone, so whoever catches it must log without asking
        // the owner for anything.
        throw std::runtime_error("failed after the switch");
    }
};

// Routine frames are recycled by size: a frame handed out again must hold
// the size asked for, whichever sizes were handed back before it.
TEST(RoutineFrames, ARecycledFrameIsAsLargeAsTheOneAskedFor) {
    // Neighbours such as 63, 64 and 65 would expose rounding that goes the wrong way at a
    // boundary.
    const std::vector<std::size_t> sizes{1, 40, 63, 64, 65, 100, 128, 129, 700, 2047, 2048, 2049, 5000};
    // The second round is the one that can receive frames handed back by the first.
    for (int round = 0; round < 2; ++round) {
        std::vector<void*> frames;
        for (std::size_t s : sizes) frames.push_back(engine::detail::routine_frame_alloc(s));
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            // `malloc_usable_size` accepts only a pointer that malloc returned, so this check
            // relies on the frame starting where its heap block starts.
            EXPECT_GE(malloc_usable_size(frames[i]), sizes[i]) << sizes[i] << " bytes, round " << round;
            std::memset(frames[i], 0x5a, sizes[i]);
        }
        // Handed back smallest last, so a list that mixed sizes would hand a small one out first.
        for (std::size_t i = sizes.size(); i-- > 0;) engine::detail::routine_frame_free(frames[i], sizes[i]);
    }
}

TEST(RoutineOwner, FreedWhileItsRoutineRunsIsNeverTouchedAgain) {
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "ends in an error" : "waits");
        World w;
        SceneSwitcher* switcher = nullptr;
        w->set_scene_table({
            {0, "First", [&](EngineServices& e) { switcher = &e.create("switcher").add_component<SceneSwitcher>(); }},
            {1, "Next", [](EngineServices& e) { e.create("next"); }},
        });
        w.load("First");
        switcher->runtime = &w.engine();
        SceneSwitcher::resumed_after_switch = 0;
        switcher->start_coroutine(fail ? switcher->switch_then_fail() : switcher->switch_then_wait());
        // The scene switch happens within this run, so `switcher` dangles afterwards and the
        // checks go through the world and the static counter.
        w.run_for(0.5);
        EXPECT_NE(w->find("next"), nullptr);
        EXPECT_EQ(w->find("switcher"), nullptr);
        EXPECT_EQ(w->running_routines(), 0u);
        EXPECT_EQ(SceneSwitcher::resumed_after_switch, 0);
        EXPECT_EQ(w.logged_error("failed after the switch"), fail);
    }
}

TEST(RoutineOwner, ADelayedCallThatFreesItsBehaviourAndFailsIsLoggedWithoutIt) {
    World w;
    SceneSwitcher* switcher = nullptr;
    w->set_scene_table({
        {0, "First", [&](EngineServices& e) { switcher = &e.create("switcher").add_component<SceneSwitcher>(); }},
        {1, "Next", [](EngineServices& e) { e.create("next"); }},
    });
    w.load("First");
    Engine& e = w.engine();
    // The callback captures the engine and not the switcher, so its own body needs nothing from
    // the behaviour it frees.
    switcher->invoke("Switch", 0.1, [&e] {
        e.load_scene_now("Next");
        throw std::runtime_error("failed after the switch");
    });
    w.run_for(0.5);
    EXPECT_NE(w->find("next"), nullptr);
    // The log line still carries the call's name, which therefore has to outlive the behaviour
    // that registered it.
    EXPECT_TRUE(w.logged_error("Switch: failed after the switch"));
}

using DelayedCalls = RoutineFixture;

TEST_F(DelayedCalls, RunAfterTheirDelayAndCancelDropsEveryPendingOfThatName) {
    int fired = 0, other = 0;
    timed->invoke("Fire", 0.5, [&] { ++fired; });
    timed->invoke("Fire", 0.7, [&] { ++fired; });
    timed->invoke("Other", 0.6, [&] { ++other; });
    // At 0.55 only the 0.5 call has run. Cancelling then drops the "Fire" due at 0.7, while
    // "Other", due at 0.6, must still run.
    w.run_for(0.55);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(timed->is_invoking("Fire"));
    timed->cancel_invoke("Fire");
    EXPECT_FALSE(timed->is_invoking("Fire"));
    w.run_for(1.0);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(other, 1);
}

TEST_F(DelayedCalls, UseScaledTime) {
    int fired = 0;
    timed->invoke("Late", 0.2, [&] { ++fired; });
    w.set_time_scale(0.0f);
    w.run_for(1.0);
    EXPECT_EQ(fired, 0);
    w.set_time_scale(1.0f);
    w.run_for(0.25);
    EXPECT_EQ(fired, 1);
}

TEST_F(DelayedCalls, DelayedDestroy) {
    w->destroy(*object, 1.0);
    w.run_for(0.9);
    EXPECT_FALSE(object->destroyed());
    // Taken while the object is alive, since the raw pointer may not be followed once the delayed
    // destroy has run at 1.0.
    engine::Ref<GameObject> ref = object;
    w.run_for(0.2);
    EXPECT_FALSE(ref.alive());
}

TEST(Time, FixedStepRunsPhysicsHooksAtItsOwnRate) {
    struct Fixed : engine::Behaviour {
        int steps = 0;
        float seen_dt = 0;
        void fixed_update() override {
            ++steps;
            // Inside the hook `delta_time` has to read as the fixed step and not as the length of
            // the current frame.
            seen_dt = engine().time().delta_time();
        }
    };
    World w;
    Fixed* f = nullptr;
    w.build([&](EngineServices& e) { f = &e.create("f").add_component<Fixed>(); });
    w->time().set_fixed_delta_time(0.02f);
    w.run_for(1.0);
    // One second at 0.02 per step gives 50; the tolerance of one allows for where the last step
    // falls against the final frame.
    EXPECT_NEAR(f->steps, 50, 1);
    EXPECT_FLOAT_EQ(f->seen_dt, 0.02f);
    w.set_time_scale(0.0f);
    const int before = f->steps;
    w.run_for(1.0);
    EXPECT_EQ(f->steps, before);
    EXPECT_FLOAT_EQ(w->time().delta_time(), 0.0f);
    EXPECT_GT(w->time().unscaled_delta_time(), 0.0f);
}

TEST(Input, PressedAndReleasedLastOneFrame) {
    World w;
    w.build([](EngineServices&) {});
    w.press("Fire");
    // The press is made between frames, and this step turns it into the frame in which "down"
    // reads true. The next step clears "down" but keeps the button held.
    w.step();
    EXPECT_TRUE(w->input().get_button_down("Fire"));
    EXPECT_TRUE(w->input().get_button("Fire"));
    w.step();
    EXPECT_FALSE(w->input().get_button_down("Fire"));
    EXPECT_TRUE(w->input().get_button("Fire"));
    w.release("Fire");
    w.step();
    EXPECT_TRUE(w->input().get_button_up("Fire"));
    EXPECT_FALSE(w->input().get_button("Fire"));
    EXPECT_FALSE(w->input().get_button("Never pressed"));
}

TEST(Random, RangesStayInsideTheirBounds) {
    engine::Random r(7);
    bool saw_max_int = false;
    for (int i = 0; i < 2000; ++i) {
        const float f = r.range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        // The integer range leaves out its upper bound, so 2 is the largest result, whereas the
        // float range may return both ends. An empty range such as 5 to 5 gives back its lower
        // bound.
        const int n = r.range(0, 3);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3);
        saw_max_int |= n == 2;
    }
    EXPECT_TRUE(saw_max_int);
    EXPECT_EQ(r.range(5, 5), 5);
    engine::Random a(42), b(42);
    EXPECT_EQ(a.range(0, 1000000), b.range(0, 1000000));
}

}  // namespace

namespace {

TEST(Time, WallClockModeStepsByRealTime) {
    World w;
    w.build([](EngineServices&) {});
    w->time().set_target_frame_rate(100);
    w->run_wall_clock(0.05);
    // At 100 frames a second about five fit into 0.05 seconds, but a busy machine may manage
    // fewer, so only one is required.
    EXPECT_GT(w->time().frame_count(), 0);
    EXPECT_GT(w->time().unscaled_time(), 0.0);
    EXPECT_LE(w->time().unscaled_time(), 0.05 + 1e-9);  // never more game time than real time
}

}  // namespace
