/*
 * Checks clip weights on their own, then plays a two-clip sequence and looks at what its mixer
 * receives each frame. The track passes the fixture's log and stop counter on to the mixer it
 * creates, so these records remain readable after playback has discarded the graph. Frames last
 * 0.25 s, which binary floating point holds exactly, so times can be compared without drift.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/SequencePlayer.hpp"
#include "engine/Ui.hpp"
#include "support/World.hpp"

namespace {

using engine::Clip;
using testing_support::World;

// The clip runs from 1 to 5, rises until 2 and falls from 3. At 1.5 the rise gives 0.5 / 1 = 0.5,
// and at 4.5 the fall gives (5 - 4.5) / 2 = 0.25.
TEST(SequencerClip, WeightIsZeroOutsideOneInsideAndLinearThroughItsRamps) {
    Clip c;
    c.start = 1.0;
    c.duration = 4.0;
    c.blend_in = 1.0;
    c.blend_out = 2.0;
    struct Case {
        double t;
        float w;
    } cases[] = {{0.5, 0.0f}, {1.0, 0.0f},  {1.5, 0.5f}, {2.0, 1.0f}, {3.0, 1.0f},
                 {4.0, 0.5f}, {4.5, 0.25f}, {5.0, 0.0f}, {9.0, 0.0f}};
    for (const auto& k : cases) EXPECT_FLOAT_EQ(c.weight_at(k.t), k.w) << "at " << k.t;

    Clip sharp;  // no ramps: full from its first instant
    sharp.start = 2.0;
    EXPECT_FLOAT_EQ(sharp.weight_at(2.0), 1.0f);
    // The end does not belong to the clip, so back-to-back clips never both count at the shared
    // instant.
    EXPECT_FLOAT_EQ(sharp.weight_at(3.0), 0.0f);

    Clip overlapping;  // ramps longer than the clip: the lower one wins
    overlapping.duration = 1.0;
    overlapping.blend_in = 1.0;
    overlapping.blend_out = 1.0;
    EXPECT_FLOAT_EQ(overlapping.weight_at(0.5), 0.5f);
    // The rising ramp gives 0.75 here and the falling one 0.25, so the result is 0.25.
    EXPECT_FLOAT_EQ(overlapping.weight_at(0.75), 0.25f);
}

// A mixer that writes down what it was given each frame.
struct Seen {
    double time;
    std::vector<float> weights;
    engine::Component* bound;
};
struct RecordingMixer : engine::PlayableNode {
    std::vector<Seen>* log = nullptr;
    int* stops = nullptr;
    void process_frame(const engine::FrameInfo& info, engine::Component* bound) override {
        Seen s{info.time, {}, bound};
        for (int i = 0; i < input_count(); ++i) s.weights.push_back(input_weight(i));
        log->push_back(s);
    }
    // Counts through a pointer because the mixer itself is gone once the graph has stopped.
    void on_graph_stop() override { ++*stops; }
};
struct RecordingTrack : engine::Track {
    std::vector<Seen>* log;
    int* stops;
    RecordingTrack(std::vector<Seen>* l, int* s) : log(l), stops(s) {}
    // The graph owns the mixer and the caller only gets a reference. Both pointers must be set
    // here, before the first frame, since the mixer uses them without a null check.
    engine::PlayableNode& create_mixer(engine::PlayableGraph& g, engine::GameObject&, int inputs) const override {
        auto& m = g.create<RecordingMixer>(inputs);
        m.log = log;
        m.stops = stops;
        return m;
    }
};

class SequencePlayerTest : public ::testing::Test {
protected:
    World w{0.25f};
    std::vector<Seen> seen;
    int stops = 0;
    std::shared_ptr<RecordingTrack> track = std::make_shared<RecordingTrack>(&seen, &stops);
    engine::SequencePlayer* player = nullptr;
    engine::Text* label = nullptr;

    void SetUp() override {
        // The clips cover 0 to 1 and 1 to 2, so the sequence is 2 s long.
        for (double start : {0.0, 1.0}) {
            auto c = std::make_shared<Clip>();
            c->start = start;
            c->duration = 1.0;
            track->add_clip(c);
        }
        auto seq = std::make_shared<engine::Sequence>();
        seq->tracks.push_back(track);
        w.build([&](engine::EngineServices& e) {
            label = &e.create("Label").add_component<engine::Text>();
            auto& o = e.create("Director");
            player = &o.add_component<engine::SequencePlayer>();
            player->sequence = seq;
            // Leaves the start to each test, which can then look at the player before a graph
            // exists.
            player->play_on_awake = false;
            player->set_binding(*track, label);
        });
    }
};

TEST_F(SequencePlayerTest, BuildsTheGraphOnPlayAndFeedsTheMixerEveryFrameUntilTheEnd) {
    EXPECT_EQ(player->node_count(), 0u);
    int stopped = 0;
    player->on_stopped.add_listener([&] { ++stopped; });
    player->play();
    EXPECT_EQ(player->node_count(), 3u) << "two clip nodes and the mixer";

    w.step(1);  // the first evaluation shows time 0
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_DOUBLE_EQ(seen[0].time, 0.0);
    EXPECT_EQ(seen[0].weights, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(seen[0].bound, label);

    w.step(4);  // 1.0 s: the second clip
    EXPECT_DOUBLE_EQ(seen.back().time, 1.0);
    EXPECT_EQ(seen.back().weights, (std::vector<float>{0.0f, 1.0f}));

    w.step(10);
    EXPECT_FALSE(player->is_playing());
    EXPECT_DOUBLE_EQ(seen.back().time, 2.0) << "the last instant is evaluated before stopping";
    EXPECT_EQ(seen.back().weights, (std::vector<float>{0.0f, 0.0f}));
    // One frame at time 0, four up to 1.0 and four more up to 2.0 make nine; the remaining six of
    // the ten steps add nothing.
    EXPECT_EQ(seen.size(), 9u);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(player->node_count(), 0u) << "the graph goes when playback stops";
}

TEST_F(SequencePlayerTest, StandsStillWhenPausedLoopsAndStopsWithItsObject) {
    player->wrap_mode = engine::SequencePlayer::WrapMode::Loop;
    player->play();
    w.step(3);
    w.set_time_scale(0.0f);
    w.step(3);
    // Three steps show 0, 0.25 and 0.5, and the three at zero scale leave the time there.
    EXPECT_DOUBLE_EQ(player->time(), 0.5);
    w.set_time_scale(1.0f);
    // Seven more steps reach 0.5 + 1.75 = 2.25, and taking off the 2 s length leaves 0.25.
    w.step(7);  // 2.25 s wraps to 0.25
    EXPECT_TRUE(player->is_playing());
    EXPECT_DOUBLE_EQ(player->time(), 0.25);

    player->game_object().set_active(false);
    EXPECT_FALSE(player->is_playing());
    // Taken after deactivation, so any later frame reaching the mixer would change the count.
    const auto frames = seen.size();
    w.step(4);
    EXPECT_EQ(seen.size(), frames);
}

TEST_F(SequencePlayerTest, AGoneBindingReadsAsNothing) {
    player->play();
    // Destroyed after play, so the binding was still good when the graph was built and has to be
    // found gone during playback.
    w->destroy(label->game_object());
    w.step(1);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().bound, nullptr);
}

TEST(SequencerTrack, RefusesClipsItDoesNotTake) {
    // add_clip asks accepts first and returns false without storing the clip when it refuses. Here
    // 0.25 is too short, while a default clip passes, so one clip remains.
    struct Picky : engine::Track {
        bool accepts(const Clip& c) const override { return c.duration > 0.5; }
    } picky;
    auto short_clip = std::make_shared<Clip>();
    short_clip->duration = 0.25;
    EXPECT_FALSE(picky.add_clip(short_clip));
    EXPECT_TRUE(picky.add_clip(std::make_shared<Clip>()));
    EXPECT_EQ(picky.clips().size(), 1u);
}

}  // namespace
