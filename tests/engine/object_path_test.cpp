/*
 * Builds one canvas holding four objects with the same path and checks which of them a lookup
 * picks under different rules. SharedPaths makes the scene and keeps the addresses of the copies,
 * so results are compared by identity rather than by name. The first test asks both from the
 * engine and from the canvas and records the order of a visit; the second feeds in paths that must
 * yield null, then turns an object back into its path.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.hpp"
#include "engine/ObjectPath.hpp"
#include "support/World.hpp"

using engine::GameObject;
using engine::PathRule;
using testing_support::World;

namespace {

// Three screens share the path "Canvas/Screen/Play", in this order:
//   first:  Screen on,  Play off  -> only `any` takes it;
//   second: Screen off, Play on   -> switched on, but it does not show;
//   third:  Screen on,  Play on   -> the one a player sees.
// A fourth, destroyed, copy comes before them all and never matches.
struct SharedPaths {
    GameObject* play[3] = {};
    GameObject* doomed = nullptr;

    explicit SharedPaths(World& w) {
        w.build([this](engine::EngineServices& e) {
            GameObject& canvas = e.create("Canvas");
            GameObject& gone = e.create("Screen", &canvas);
            doomed = &e.create("Play", &gone);
            // The parent goes after its child exists, so the child has to drop out of lookups
            // along with it. The address in doomed is kept for comparison and is not dereferenced.
            e.destroy(gone);
            const bool screen_on[] = {true, false, true};
            const bool play_on[] = {false, true, true};
            for (int i = 0; i < 3; ++i) {
                GameObject& screen = e.create("Screen", &canvas);
                play[i] = &e.create("Play", &screen);
                play[i]->set_active(play_on[i]);
                screen.set_active(screen_on[i]);
            }
        });
    }
};

TEST(ObjectPath, EachRuleNamesItsOwnObjectAmongThoseSharingAPath) {
    World w;
    SharedPaths s(w);
    GameObject& canvas = *engine::find_object_path(w.engine(), "Canvas", PathRule::any);
    const struct {
        PathRule rule;
        int expected;
    } cases[] = {{PathRule::any, 0}, {PathRule::switched_on, 1}, {PathRule::showing, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rule));
        EXPECT_EQ(engine::find_object_path(w.engine(), "Canvas/Screen/Play", c.rule), s.play[c.expected]);
        EXPECT_EQ(engine::find_object_path(canvas, "Screen/Play", c.rule), s.play[c.expected]);
        std::vector<GameObject*> seen;
        engine::each_object_path(w.engine(), "Canvas/Screen/Play", c.rule, [&](GameObject& o) {
            seen.push_back(&o);
            // False lets the visit go on: `any` sees copies 0, 1 and 2, `switched_on` sees 1 and
            // 2, `showing` sees 2 alone.
            return false;
        });
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), s.play[c.expected]);
        EXPECT_EQ(seen.back(), s.play[2]) << "the visit goes on to the last match";
        for (GameObject* o : seen) EXPECT_NE(o, s.doomed);
    }
}

TEST(ObjectPath, MalformedAndUnknownPathsNameNothing) {
    World w;
    SharedPaths s(w);
    GameObject& canvas = *engine::find_object_path(w.engine(), "Canvas", PathRule::any);
    // The last entry is well formed, but a path given to the engine starts at an object without a
    // parent, which here is Canvas.
    for (const char* path : {"", "/", "Canvas/", "/Canvas", "Canvas//Screen", "Canvas/Nothing", "Screen/Play"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(engine::find_object_path(w.engine(), path, PathRule::any), nullptr);
    }
    EXPECT_EQ(engine::find_object_path(canvas, "", PathRule::any), nullptr);
    EXPECT_EQ(engine::find_object_path(canvas, "Play", PathRule::any), nullptr) << "a grandchild is not a child";
    EXPECT_EQ(engine::object_path(*s.play[2]), "Canvas/Screen/Play");
}

}  // namespace
