/*
 * Plays subtitle clips through a real SequencePlayer and checks the text and colour that end up on
 * a label. The fixture's play() turns short clip descriptions into a track, puts it in a sequence
 * and builds a world with a label, an image and a director. at() then steps that world to a given
 * sequence time, after which the test reads the label. Which clip wins, how it fades and when its
 * text is captured are all judged by that label alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.hpp"
#include "engine/SequencePlayer.hpp"
#include "engine/Ui.hpp"
#include "game/subtitles/Velmora_SubtitleClip.hpp"
#include "game/subtitles/Velmora_SubtitleTrack.hpp"
#include "support/World.hpp"

namespace {

using testing_support::World;

// Times are in seconds of sequence time, and a blend of 0 means that end of the clip has no ramp.
struct ClipSpec {
    double start, duration, blend_in, blend_out;
    const char* text;
};

// A director playing one subtitle track bound to `target` (a label, an image, or nothing).
class SubtitleTest : public ::testing::Test {
protected:
    // 1/32 is an exact binary fraction, so 0.25 s is exactly 8 steps and a check at a clip's edge
    // does not drift to the wrong side.
    World w{1.0f / 32.0f};  // a step that adds up exactly
    engine::Text* label = nullptr;
    engine::SequencePlayer* player = nullptr;
    std::shared_ptr<game::Velmora_SubtitleTrack> track = std::make_shared<game::Velmora_SubtitleTrack>();

    enum class Bind { Label, Image, Nothing };

    // Call this before at(), which needs the player and label made here. It returns void because
    // ASSERT_TRUE can only be used in such a function.
    void play(std::initializer_list<ClipSpec> clips, Bind bind = Bind::Label) {
        for (const auto& c : clips) {
            auto clip = std::make_shared<game::Velmora_SubtitleClip>();
            clip->start = c.start;
            clip->duration = c.duration;
            clip->blend_in = c.blend_in;
            clip->blend_out = c.blend_out;
            clip->subtitleText = c.text;
            ASSERT_TRUE(track->add_clip(clip));
        }
        auto seq = std::make_shared<engine::Sequence>();
        seq->tracks.push_back(track);
        w.build([&](engine::EngineServices& e) {
            auto& o = e.create("Subtitle");
            label = &o.add_component<engine::Text>();
            // The text and the red colour are markers for a label nobody has written to. at() also
            // steps until "before" is gone, so it must not be used when the track is expected to
            // leave the label alone.
            label->text = "before";
            label->color = engine::Color::red();
            auto* image = &o.add_component<engine::Image>();
            auto& d = e.create("Director");
            player = &d.add_component<engine::SequencePlayer>();
            player->sequence = seq;
            // Bind::Nothing matches neither line, so the track is left without a binding.
            if (bind == Bind::Label) player->set_binding(*track, label);
            if (bind == Bind::Image) player->set_binding(*track, image);
        });
    }
    // Runs to `t` seconds of sequence time (the first frame shows time 0).
    void at(double t) {
        while (player->time() + 1e-9 < t || label->text == "before") w.step();
    }
};

TEST_F(SubtitleTest, ABlendInFadesTheTextInWhite) {
    play({{0.0, 3.0, 0.5, 0.0, "Hello"}});
    at(0.0);
    EXPECT_FLOAT_EQ(label->color.a, 0.0f) << "the ramp starts at 0";
    // Half of the 0.5 s ramp has passed, so the weight, and with it the alpha, is 0.25 / 0.5 =
    // 0.5.
    at(0.25);
    EXPECT_EQ(label->text, "Hello");
    EXPECT_NEAR(label->color.a, 0.5f, 1e-4);
    // The label's own alpha is put into the expected colour, so this line tests only red, green
    // and blue.
    EXPECT_EQ(label->color, (engine::Color{1.0f, 1.0f, 1.0f, label->color.a})) << "white, whatever it was before";
    at(1.0);
    EXPECT_FLOAT_EQ(label->color.a, 1.0f);
}

TEST_F(SubtitleTest, TheLaterClipWinsOutrightFromItsFirstPositiveWeight) {
    play({{0.0, 3.0, 0.0, 1.0, "first"}, {2.0, 3.0, 1.0, 0.0, "second"}});
    at(1.5);
    EXPECT_EQ(label->text, "first");
    at(2.0);
    EXPECT_EQ(label->text, "first") << "a weight of exactly 0 is ignored";
    // The first clip ends at 3.0 with a 1 s blend-out, so it weighs (3.0 - 2.25) / 1 = 0.75, while
    // the second weighs 0.25 / 1 = 0.25. The lighter clip still wins because it comes later, and
    // adding the two would have given an alpha of 1.
    at(2.25);
    EXPECT_EQ(label->text, "second") << "even while the first still weighs 0.75";
    EXPECT_FLOAT_EQ(label->color.a, 0.25f) << "at its own weight, not a sum";
}

TEST_F(SubtitleTest, BetweenClipsTheLabelIsEmptyAndTransparent) {
    play({{0.0, 1.0, 0.0, 0.0, "one"}, {2.0, 1.0, 0.0, 0.0, "two"}});
    at(0.5);
    EXPECT_EQ(label->text, "one");
    // The first clip ends at 1.0 and the second starts at 2.0, so no clip has any weight here and
    // the label is cleared instead of keeping "one".
    at(1.5);
    EXPECT_EQ(label->text, "");
    EXPECT_FLOAT_EQ(label->color.a, 0.0f);
    at(2.5);
    EXPECT_EQ(label->text, "two");
}

TEST_F(SubtitleTest, TextIsCopiedWhenTheGraphIsBuilt) {
    play({{0.0, 5.0, 0.0, 0.0, "as built"}});
    at(0.5);
    // The clip in the track is changed in place while the sequence is playing. The label must keep
    // the old text, so an edit like this has no effect on a graph that is already built.
    const_cast<game::Velmora_SubtitleClip&>(static_cast<const game::Velmora_SubtitleClip&>(*track->clips()[0]))
        .subtitleText = "edited";
    at(1.0);
    EXPECT_EQ(label->text, "as built");
}

TEST_F(SubtitleTest, ATrackBoundToAnythingButALabelChangesNothing) {
    for (Bind bind : {Bind::Image, Bind::Nothing}) {
        // play() adds its clip to the current track, so each round needs a new one or the second
        // would hold two clips.
        track = std::make_shared<game::Velmora_SubtitleTrack>();
        play({{0.0, 2.0, 0.0, 0.0, "unseen"}}, bind);
        // Ten steps are 0.3125 s, well inside the 2 s clip, so an unchanged label is not just a
        // clip that has yet to start.
        w.step(10);
        EXPECT_EQ(label->text, "before");
        EXPECT_EQ(label->color, engine::Color::red());
    }
}

// Game code that writes the same label every frame.
struct Scribbler : engine::Behaviour {
    engine::Text* label = nullptr;
    void update() override { label->text = "scribbled"; }
};

// The scribbler overwrites the label in every update. The subtitle can only be seen at the end of
// a step if the track writes after it.
TEST_F(SubtitleTest, TheTrackIsEvaluatedAfterTheFramesHooksAndRoutines) {
    play({{0.0, 5.0, 0.0, 0.0, "subtitle"}});
    w->create("Scribbler").add_component<Scribbler>().label = label;
    w.step(3);
    EXPECT_EQ(label->text, "subtitle");
}

TEST(SubtitleTrack, TakesOnlySubtitleClips) {
    game::Velmora_SubtitleTrack track;
    // A plain engine clip is refused through the return value, which is why play() checks what
    // add_clip returns.
    EXPECT_FALSE(track.add_clip(std::make_shared<engine::Clip>()));
    EXPECT_TRUE(track.add_clip(std::make_shared<game::Velmora_SubtitleClip>()));
}

}  // namespace
