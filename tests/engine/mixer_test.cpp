/*
 * Plays clips through the mixer and checks the samples that come out. Heard owns a World and
 * registers an output callback that appends each block to one vector; a test sets up sources,
 * advances the World, then counts the nonzero samples or reads their level. Most clips are
 * constant, so an output level is simply the clip's level times the gains. The last test examines
 * a synthesised clip directly, without a World.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/AudioSynth.hpp"
#include "engine/Engine.hpp"
#include "engine/Mixer.hpp"
#include "support/World.hpp"

using engine::AudioClip;
using engine::AudioGroup;
using engine::AudioSource;
using engine::Engine;
using engine::EngineServices;
using engine::GameObject;
using engine::Mixer;
using engine::Vec3;
using testing_support::World;

namespace {

// Samples in one frame at 60 frames a second, used as the tolerance where a sound may start or end
// anywhere within a frame.
constexpr std::size_t kPerFrame = Mixer::kSampleRate / 60;

// A steady clip: every sample `level`, so what comes out shows the gains alone.
std::shared_ptr<AudioClip> steady(float seconds, float level = 0.5f) {
    // Rounds rather than truncates, because a float such as 0.1f times the rate can fall just
    // short of a whole number and lose a sample.
    auto samples = std::make_shared<std::vector<float>>(
        static_cast<std::size_t>(std::lround(seconds * Mixer::kSampleRate)), level);
    return std::make_shared<AudioClip>("steady", seconds, samples);
}

// A world with no camera (nothing is attenuated unless a test places the
// ear) that keeps every sample the mixer hands out.
struct Heard {
    World w;
    std::vector<float> samples;
    Heard() {
        // The callback holds this, so a Heard must stay where it was constructed and not be copied
        // or moved.
        w->mixer().add_output([this](const float* s, std::size_t n) { samples.insert(samples.end(), s, s + n); });
    }
    AudioSource& source(const char* name = "Source", Vec3 at = Vec3(0.0f)) {
        GameObject& o = w->create(name);
        o.set_position(at);
        return o.add_component<AudioSource>();
    }
    // Measures how long something was heard, in samples. It holds only for clips that contain no
    // zero samples of their own, as the steady ones do.
    std::size_t sounding() const {
        std::size_t n = 0;
        for (float s : samples) n += s != 0.0f;
        return n;
    }
    // Takes magnitudes, so a negative swing counts as much as a positive one.
    float peak() const {
        float p = 0.0f;
        for (float s : samples) p = std::max(p, std::fabs(s));
        return p;
    }
};

TEST(Mixer, TheStreamKeepsToTheFrameClockWhateverTheStep) {
    // The last step does not divide a second evenly, so the total may be off by up to one step's
    // worth of samples, which is the tolerance below.
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f, 0.013f}) {
        Heard h;
        h.w->run_for(1.0, dt);
        EXPECT_NEAR(static_cast<double>(h.samples.size()), Mixer::kSampleRate, Mixer::kSampleRate * dt) << dt;
        EXPECT_EQ(static_cast<long long>(h.samples.size()), h.w->mixer().samples_mixed());
    }
}

TEST(Mixer, AOneShotLastsItsClipAndStartsInTheFrameItIsPlayed) {
    Heard h;
    AudioSource& s = h.source();
    h.w.step(3);
    // The index of the first sample the next step will add.
    const std::size_t before = h.samples.size();
    s.play_one_shot(steady(0.1f));
    h.w.step();
    // An exact comparison: the clip begins on the frame's first sample, with no fade-in.
    EXPECT_EQ(h.samples[before], 0.5f) << "heard in the frame it was played";
    // Long enough for the 0.1 second clip to run out, so the count below is its full length.
    h.w.step(20);
    EXPECT_EQ(h.sounding(), static_cast<std::size_t>(0.1 * Mixer::kSampleRate));
    EXPECT_EQ(s.voices_sounding(), 0u);
    EXPECT_FALSE(s.is_playing()) << "a one-shot is not the source's own clip";
}

TEST(Mixer, APlayedClipEndsUnlessLoopedAndPitchChangesItsLength) {
    struct Case {
        bool loop;
        float pitch;
        double heard_seconds;  // of one second of play
    };
    // A quarter-second clip at pitch 2 is read twice as fast and lasts 0.125 seconds. Looped, it
    // fills the whole second and is still playing at the end.
    for (const Case& c : {Case{false, 1.0f, 0.25}, Case{false, 2.0f, 0.125}, Case{true, 1.0f, 1.0}}) {
        Heard h;
        AudioSource& s = h.source();
        s.clip = steady(0.25f);
        s.loop = c.loop;
        s.pitch = c.pitch;
        s.play();
        h.w.run_for(1.0);
        EXPECT_NEAR(static_cast<double>(h.sounding()), c.heard_seconds * Mixer::kSampleRate, 2.0)
            << "loop " << c.loop << " pitch " << c.pitch;
        EXPECT_EQ(s.is_playing(), c.loop);
    }
}

TEST(Mixer, StoppingCutsTheClipButNotTheOneShotsUnderWay) {
    Heard h;
    AudioSource& s = h.source();
    s.clip = steady(1.0f);
    s.loop = true;
    s.play();
    s.play_one_shot(steady(0.5f, 0.25f));
    h.w.step();
    // The loop at 0.5 and the one-shot at 0.25 add up to 0.75; after stop only the 0.25 remains.
    EXPECT_FLOAT_EQ(h.samples.back(), 0.75f);
    s.stop();
    // Cleared so that the last sample read below can only come from the frame after stop.
    h.samples.clear();
    h.w.step();
    EXPECT_FLOAT_EQ(h.samples.back(), 0.25f);
}

TEST(Mixer, TwoSourcesAdd) {
    // Each combination runs in its own fresh world, so the three recordings line up sample by
    // sample.
    auto heard = [](bool a, bool b) {
        Heard h;
        AudioSource& first = h.source("A");
        AudioSource& second = h.source("B");
        auto wobble = std::make_shared<std::vector<float>>();
        for (int i = 0; i < 4800; ++i) wobble->push_back(0.3f * std::sin(0.01f * static_cast<float>(i)));
        first.clip = std::make_shared<AudioClip>("wobble", 0.1f, wobble);
        second.clip = steady(0.2f, 0.2f);
        if (a) first.play();
        if (b) second.play();
        h.w.step(12);
        return h.samples;
    };
    const auto a = heard(true, false), b = heard(false, true), both = heard(true, true);
    ASSERT_EQ(both.size(), a.size());
    // Holds only if mixing is plain addition at these levels, whose sum stays within 0.5: no
    // limiter and no scaling by the number of sources.
    for (std::size_t i = 0; i < both.size(); ++i) ASSERT_NEAR(both[i], a[i] + b[i], 1e-6f) << i;
}

TEST(Mixer, VolumesScaleLinearly) {
    struct Case {
        float source, listener, group;
    };
    // Covers each gain alone, all three together, and a zero in the listener or the group. With
    // all at 0.5 the peak is 0.8 * 0.5 * 0.5 * 0.5 = 0.1.
    for (const Case& c : {Case{1, 1, 1}, Case{0.5f, 1, 1}, Case{1, 0.25f, 1}, Case{1, 1, 0.6f}, Case{0.5f, 0.5f, 0.5f},
                          Case{1, 0, 1}, Case{1, 1, 0}}) {
        Heard h;
        AudioSource& s = h.source();
        s.clip = steady(1.0f, 0.8f);
        s.volume = c.source;
        h.w->audio_listener().volume = c.listener;
        h.w->mixer().set_group_volume(AudioGroup::Sound, c.group);
        s.play();
        h.w.step(3);
        EXPECT_NEAR(h.peak(), 0.8f * c.source * c.listener * c.group, 1e-6f)
            << c.source << " " << c.listener << " " << c.group;
    }
}

TEST(Mixer, SettingsThatAreNotNumbersGiveSilenceOrTheUsualNotNoise) {
    const float nan = std::nanf("");
    Heard h;
    // The camera gives the mixer an ear. Without one nothing is attenuated and the bad
    // min_distance would have no effect.
    h.w.build([](EngineServices& e) { e.create("Camera").add_component<engine::Camera>(); });
    AudioSource& quiet = h.source("NoVolume", Vec3(1.0f, 0.0f, 0.0f));
    quiet.volume = nan;
    AudioSource& lost = h.source("NoDistance", Vec3(1.0f, 0.0f, 0.0f));
    lost.min_distance = nan;
    AudioSource& endless = h.source("Endless", Vec3(1.0f, 0.0f, 0.0f));
    endless.volume = std::numeric_limits<float>::infinity();
    AudioSource& odd = h.source("NoPitch", Vec3(1.0f, 0.0f, 0.0f));
    odd.pitch = nan;
    for (AudioSource* s : {&quiet, &lost, &endless, &odd}) {
        s->clip = steady(1.0f, 0.5f);
        s->play();
    }
    h.w.step(3);
    // NaN equals neither value, so it fails here. So would two sources sounding at once, which
    // would give 1.0: just one of the four may be heard.
    for (float v : h.samples) ASSERT_TRUE(v == 0.0f || v == 0.5f) << v;
    EXPECT_GT(h.sounding(), 0u) << "the source with no pitch plays at its usual one";
}

TEST(Mixer, AWorldSourceFadesWithDistanceFromTheListenerAndMusicDoesNot) {
    AudioSource probe;
    // Starts above any gain expected, so the first comparison passes. After that the gain may stay
    // level but never rise.
    float last = 2.0f;
    for (float d = 0.0f; d < 400.0f; d += 0.5f) {
        const float g = Mixer::attenuation(probe, d);
        ASSERT_LE(g, last) << d;
        last = g;
    }
    EXPECT_EQ(Mixer::attenuation(probe, 0.0f), 1.0f);
    // Past max_distance the gain is exactly zero, not merely small.
    EXPECT_EQ(Mixer::attenuation(probe, probe.max_distance + 1.0f), 0.0f);

    // In a scene: the ear is the camera, and only world sounds fade.
    auto peak_at = [](float distance, AudioGroup group) {
        Heard h;
        AudioSource* s = nullptr;
        h.w.build([&](EngineServices& e) {
            e.create("Camera").add_component<engine::Camera>();
            GameObject& o = e.create("Source");
            o.set_position({distance, 0.0f, 0.0f});
            s = &o.add_component<AudioSource>();
        });
        s->group = group;
        s->clip = steady(1.0f);
        s->play();
        h.w.step(2);
        return h.peak();
    };
    EXPECT_GT(peak_at(2.0f, AudioGroup::Sound), peak_at(20.0f, AudioGroup::Sound));
    EXPECT_GT(peak_at(20.0f, AudioGroup::Sound), peak_at(80.0f, AudioGroup::Sound));
    // Music ignores distance, so the two peaks must match exactly.
    EXPECT_EQ(peak_at(80.0f, AudioGroup::Music), peak_at(2.0f, AudioGroup::Music));
}

TEST(Mixer, APausedGameHoldsItsSoundsWhereTheyAreWhileMusicPlaysOn) {
    Heard h;
    AudioSource& shot = h.source("Shot");
    AudioSource& music = h.source("Music");
    music.group = AudioGroup::Music;
    music.clip = steady(1.0f, 0.125f);
    music.loop = true;
    music.play();
    shot.play_one_shot(steady(0.5f, 0.25f));
    // Uses up half of the half-second shot. Both sounds are still going, so the level is 0.25 +
    // 0.125 = 0.375.
    h.w.run_for(0.25);
    EXPECT_FLOAT_EQ(h.samples.back(), 0.375f);

    h.w.set_time_scale(0.0f);
    h.samples.clear();
    // Far longer than the quarter second the shot has left, so a shot that kept running in the
    // pause would be over before the game resumes.
    h.w.run_for(2.0);
    for (float s : h.samples) ASSERT_FLOAT_EQ(s, 0.125f) << "only the music while paused";

    h.w.set_time_scale(1.0f);
    h.samples.clear();
    h.w.run_for(1.0);
    std::size_t shot_left = 0;
    // The threshold lies between the music alone at 0.125 and music plus shot at 0.375, so this
    // counts only the samples with the shot in them.
    for (float s : h.samples) shot_left += s > 0.2f;
    EXPECT_NEAR(static_cast<double>(shot_left), 0.25 * Mixer::kSampleRate, kPerFrame)
        << "the shot resumes with the quarter second it had left";
}

TEST(Mixer, ASwitchedOffOrDestroyedSourceIsSilent) {
    Heard h;
    AudioSource& s = h.source();
    s.clip = steady(1.0f);
    s.loop = true;
    s.play();
    s.game_object().set_active(false);
    h.w.step(2);
    EXPECT_EQ(h.sounding(), 0u);
    // The loop comes back without another call to play().
    s.game_object().set_active(true);
    h.w.step();
    EXPECT_GT(h.sounding(), 0u);
    h.w->destroy(s.game_object());
    // Destruction waits for the end of the frame, so the source may still be heard in the first
    // step. The samples are cleared after these steps for that reason, and s must not be used from
    // here on.
    h.w.step(2);
    h.samples.clear();
    h.w.step();
    EXPECT_EQ(h.sounding(), 0u);
    // The mixer must also have let go of the destroyed source, not just be silent about it.
    EXPECT_EQ(h.w->mixer().source_count(), 0u);
}

}  // namespace

namespace {

// A looping rotor must not click where the loop comes round: every beat
// starts with its thump and has died away by the next.
TEST(Synth, AChopIsWholeBeatsEachFadingBeforeTheNext) {
    const std::vector<float> s = engine::synth::chop(6.0f, 1.0f, 0.4f, 23);
    // Six beats to the second, so the clip must be exactly six of these long for the loop to join
    // on a beat.
    const std::size_t beat = Mixer::kSampleRate / 6;
    ASSERT_EQ(s.size(), 6 * beat);
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    EXPECT_FLOAT_EQ(peak, 0.4f);
    for (std::size_t b = 0; b < 6; ++b) {
        float head = 0.0f, tail = 0.0f;
        // The first quarter of a beat must hold its thump.
        for (std::size_t i = 0; i < beat / 4; ++i) head = std::max(head, std::fabs(s[b * beat + i]));
        // The last twentieth of a beat must have faded below 0.02, a twentieth of the 0.4 peak.
        for (std::size_t i = beat - beat / 20; i < beat; ++i) tail = std::max(tail, std::fabs(s[b * beat + i]));
        EXPECT_GT(head, 0.1f) << "beat " << b;
        EXPECT_LT(tail, 0.02f) << "beat " << b;
    }
}

}  // namespace
