// What the scenes sound like, written to WAV files as --audio-out writes them
// and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/AudioFile.hpp"
#include "engine/Engine.hpp"
#include "engine/Mixer.hpp"
#include "engine/Store.hpp"
#include "game/combat/Weapon.hpp"
#include "game/combat/WeaponHandler.hpp"
#include "game/core/Keys.hpp"
#include "support/Process.hpp"
#include "support/Screen.hpp"
#include "support/World.hpp"

namespace fs = std::filesystem;
using game::Keys::GameVolume;
using testing_support::World;

namespace {

// Samples in one frame at 60 frames a second, the unit in which the tests below place sounds in a
// recording.
constexpr std::size_t kFrame = engine::Mixer::kSampleRate / 60;

// A world whose sound goes to a WAV file from its first scene on.
class Heard : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the recording goes before the folder it is
    // written to and the world whose mixer it listens to.
    World w;
    testing_support::ScratchDir dir;
    std::unique_ptr<app::AudioFile> file;

    void SetUp() override {
        std::string error;
        file = app::AudioFile::create(dir / "run.wav", error);
        ASSERT_TRUE(file) << error;
        // Recording starts before any scene is loaded, so positions in the file line up with the
        // mixer's own sample count, which frame_now() relies on.
        file->record(w->mixer());
    }

    // Closes the file and reads it back: the loudness of every frame.
    std::vector<double> frames() {
        std::string error;
        // Finishing ends the recording, so a test calls this once, after its last run_for. EXPECT
        // is used because ASSERT cannot return from a function that yields a value.
        EXPECT_TRUE(file->finish(error)) << error;
        std::vector<float> samples;
        int rate = 0;
        EXPECT_TRUE(app::read_audio_file(dir / "run.wav", samples, rate));
        EXPECT_EQ(rate, engine::Mixer::kSampleRate);
        std::vector<double> rms;
        // Only whole frames are measured; a shorter remainder at the end is left out.
        for (std::size_t at = 0; at + kFrame <= samples.size(); at += kFrame) {
            double sum = 0.0;
            for (std::size_t i = at; i < at + kFrame; ++i) sum += static_cast<double>(samples[i]) * samples[i];
            rms.push_back(std::sqrt(sum / kFrame));
        }
        return rms;
    }
    // The index of the next frame to be mixed: after exactly 30 whole frames it returns 30, and
    // rms[30] is the first frame that can hold what happens now.
    long long frame_now() const {
        return const_cast<World&>(w)->mixer().samples_mixed() / static_cast<long long>(kFrame);
    }
};

// A sound in the recording: from the frame it rises above the quiet to the
// last frame it is still above a tenth of its loudest.
struct Burst {
    std::size_t first = 0, last = 0;
    double loudest = 0.0, energy = 0.0;
    // Both ends are included: first 3 and last 5 make 3 frames.
    std::size_t frames() const { return last - first + 1; }
};

// Splits the loudness list into separate sounds. For 0, 0.4, 0.2, 0.03, 0 the burst starts at 1
// with loudest 0.4; the cut is then 0.04, so last is 2 and the energy is 0.16 + 0.04 = 0.2.
std::vector<Burst> bursts(const std::vector<double>& rms, double quiet = 1e-3) {
    std::vector<Burst> out;
    for (std::size_t i = 0; i < rms.size(); ++i) {
        // A burst begins only where the frame before was quiet or there is none. Two sounds with
        // no quiet frame between them therefore count as one.
        if (rms[i] <= quiet || (i > 0 && rms[i - 1] > quiet)) continue;
        Burst b{i, i, 0.0, 0.0};
        // The peak is needed first, since the second loop's cut-off is a tenth of it.
        for (std::size_t j = i; j < rms.size() && rms[j] > quiet; ++j) b.loudest = std::max(b.loudest, rms[j]);
        for (std::size_t j = i; j < rms.size() && rms[j] > b.loudest * 0.1; ++j) {
            b.last = j;
            b.energy += rms[j] * rms[j];
        }
        out.push_back(b);
    }
    return out;
}

// A fresh launch's city (the tutorial keeps the traffic away, so the streets
// are quiet) with the pistol in hand: Fire held for `seconds`.
void shoot(World& w, double seconds) {
    // The half second before the trigger lets the scene settle, and the one after the release lets
    // the last shot die away in the recording.
    w.load("Gameplay");
    w.run_for(0.5);
    w.press("Fire");
    w.run_for(seconds);
    w.release("Fire");
    w.run_for(0.5);
}

TEST_F(Heard, APistolShotIsABurstInTheFrameOfTheShotAndADryFireIsQuieterAndShorter) {
    w.load("Gameplay");
    w.run_for(0.5);
    // The handler is taken after the scene load, which is what provides the instance.
    game::WeaponHandler& guns = *game::WeaponHandler::instance;
    game::Weapon& pistol = *guns.weapon_Weapons.at(static_cast<std::size_t>(guns.weapon_Id));
    // The shot count and spacing used below belong to this pistol, so another weapon in hand must
    // stop the test here.
    ASSERT_EQ(pistol.fireSound->name, "Pistol_fire");
    pistol.reloadAutomatically = false;  // so the empty gun clicks
    const long long pressed = frame_now();
    w.press("Fire");
    // A full magazine of 12 at 4 shots a second, then the empty gun's clicks.
    w.run_for(3.9);
    w.release("Fire");
    w.run_for(0.5);
    const auto rms = frames();
    const auto heard = bursts(rms);
    // Twelve shots and at least two clicks. Each must fade to quiet before the next, or bursts
    // would merge and the count drop.
    ASSERT_GE(heard.size(), 14u);
    for (std::size_t i = 0; i < static_cast<std::size_t>(pressed); ++i) ASSERT_LT(rms[i], 1e-3) << "quiet before " << i;
    // The extra frame allows for the press being handled in one frame and heard in the next.
    EXPECT_LE(heard[0].first, static_cast<std::size_t>(pressed) + 1) << "heard within a frame of the trigger";
    EXPECT_GT(heard[0].loudest, 0.1);

    const Burst& shot = heard[0];
    // Bursts 0 to 11 are the magazine, so index 12 is the first click of the empty gun.
    const Burst& dry = heard[12];
    EXPECT_LT(dry.loudest, shot.loudest / 2);
    // Energy sums squares: half the loudness over the same length would still leave a quarter, so
    // a tenth asks for clearly more than the loudness check does.
    EXPECT_LT(dry.energy, shot.energy / 10);
    EXPECT_LT(dry.frames(), shot.frames());
    for (std::size_t i = 1; i < 12; ++i) EXPECT_NEAR(heard[i].loudest, shot.loudest, shot.loudest * 0.05) << i;
}

// The volume is stored before the scene loads, so even its first sounds must obey it. The
// comparison is with exactly zero, not with a quiet threshold.
TEST_F(Heard, VolumeSettingsAtZeroGiveSilenceFromTheSceneStart) {
    // "Game Volume" is the master; "Sound" scales the game's sounds.
    w.store().set_float(GameVolume, 0.0f);
    shoot(w, 1.0);
    for (double r : frames()) ASSERT_EQ(r, 0.0);
}

float peak_of(const fs::path& wav) {
    std::vector<float> samples;
    int rate = 0;
    EXPECT_TRUE(app::read_audio_file(wav, samples, rate)) << wav;
    float peak = 0.0f;
    // Samples swing both ways around zero, so the absolute value counts. An empty recording gives
    // a peak of 0.
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    return peak;
}

TEST_F(Heard, TheSoundSliderScalesTheShotsFromTheSceneStart) {
    World full;
    std::string error;
    auto full_file = app::AudioFile::create(dir / "full.wav", error);
    ASSERT_TRUE(full_file) << error;
    full_file->record(full->mixer());
    // At 4 shots a second, holding the trigger for 0.1 seconds fires one shot, so both recordings
    // compare a single shot's peak.
    shoot(full, 0.1);
    ASSERT_TRUE(full_file->finish(error)) << error;

    w.store().set_float(game::Keys::Sound, 0.5f);
    shoot(w, 0.1);
    ASSERT_TRUE(file->finish(error)) << error;
    const float loud = peak_of(dir / "full.wav");
    // Without this check two silent recordings would satisfy the half-volume comparison.
    EXPECT_GT(loud, 0.1f);
    EXPECT_NEAR(peak_of(dir / "run.wav"), loud * 0.5f, 1e-3f);
}

TEST_F(Heard, TheMenuMusicPlaysOnArrivalAndStopsOnStoped) {
    w.store().set_int(game::Keys::GameFirstPlay, 1);
    w.store().set_float(GameVolume, 1.0f);
    w.load("Menu");
    w.run_for(2.0);
    ASSERT_TRUE(w.logged("played"));
    ASSERT_TRUE(testing_support::press_button(w.engine(), "Canvas/MainMenu/Settings"));
    // Read before the button is pressed, so every frame below this index was mixed with the music
    // still on.
    const long long stopped = frame_now();
    ASSERT_TRUE(testing_support::press_button(w.engine(), "Canvas/Settings/MusicOff"));
    ASSERT_TRUE(w.logged("stoped"));
    w.run_for(1.0);
    const auto rms = frames();
    // Makes sure at least half a second was recorded after the stop, so the silence loop at the
    // end has something to check.
    ASSERT_GT(rms.size(), static_cast<std::size_t>(stopped) + 30);
    double playing = 0.0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(stopped); ++i) playing += rms[i];
    EXPECT_GT(playing / static_cast<double>(stopped), 0.02) << "music from the start";
    EXPECT_GT(rms[1], 0.0) << "from the first frames";
    // The frame right at the stop is skipped, as the change may land inside it; from the next one
    // on the output must be exactly zero.
    for (std::size_t i = static_cast<std::size_t>(stopped) + 1; i < rms.size(); ++i) ASSERT_EQ(rms[i], 0.0) << i;
}

TEST_F(Heard, TheMusicSliderScalesTheMusicAsItMoves) {
    // The same visit twice: once left alone, once with the slider moved to a
    // quarter and then to nothing.
    auto visit = [](World& world, bool move) {
        // A failed ASSERT in here leaves only this lambda, not the test. The timeline is one
        // second untouched, one second at a quarter and half a second at zero.
        world.store().set_int(game::Keys::GameFirstPlay, 1);
        world.store().set_float(GameVolume, 1.0f);
        world.load("Menu");
        ASSERT_TRUE(testing_support::press_button(world.engine(), "Canvas/MainMenu/Settings"));
        world.run_for(1.0);
        if (move) {
            ASSERT_TRUE(testing_support::drag_slider(world.engine(), "Canvas/Settings/Music", 0.25f));
        }
        world.run_for(1.0);
        if (move) {
            ASSERT_TRUE(testing_support::drag_slider(world.engine(), "Canvas/Settings/Music", 0.0f));
        }
        world.run_for(0.5);
    };
    World alone;
    std::string error;
    auto alone_file = app::AudioFile::create(dir / "alone.wav", error);
    ASSERT_TRUE(alone_file) << error;
    alone_file->record(alone->mixer());
    visit(alone, false);
    ASSERT_TRUE(alone_file->finish(error)) << error;
    std::vector<float> full;
    int rate = 0;
    ASSERT_TRUE(app::read_audio_file(dir / "alone.wav", full, rate));

    visit(w, true);
    EXPECT_EQ(w.store().get_float(game::Keys::Music), 0.0f);
    std::string closing;
    ASSERT_TRUE(file->finish(closing)) << closing;
    std::vector<float> moved;
    ASSERT_TRUE(app::read_audio_file(dir / "run.wav", moved, rate));
    // Equal lengths show that moving the slider mixes no extra audio, which lets the two
    // recordings be compared sample by sample.
    ASSERT_EQ(moved.size(), full.size());
    const std::size_t second = engine::Mixer::kSampleRate;
    for (std::size_t i = 0; i < second; ++i) ASSERT_EQ(moved[i], full[i]) << i;
    double heard = 0.0;
    // One frame after the first move is left out for the change to take effect. From there a
    // sample of 0.4 in the untouched run must be about 0.1 here.
    for (std::size_t i = second + kFrame; i < 2 * second; ++i) {
        ASSERT_NEAR(moved[i], full[i] * 0.25f, 1e-4f) << i;
        heard += std::fabs(full[i]);
    }
    // Proves the untouched run had music in that second, as silence would also pass the scaling
    // check.
    EXPECT_GT(heard, 0.0);
    for (std::size_t i = 2 * second + kFrame; i < moved.size(); ++i) ASSERT_EQ(moved[i], 0.0f) << i;
}

// The game binary: the same seed and script give the same file, byte for byte.
TEST(AudioOut, TheSameSeedAndScriptGiveTheSameFile) {
    testing_support::ScratchDir dir;
    auto run = [&](const std::string& name) {
        const fs::path wav = dir / (name + ".wav");
        // Each run gets its own data directory, so progress saved by the first cannot change what
        // the second plays.
        const std::string cmd = std::string("'") + BRISKO_CITY_BINARY +
                                "' --headless --seed 4 --scene Gameplay --data-dir '" + (dir / name).string() +
                                "' --script '" + BRISKO_SOURCE_DIR + "/scripts/example.script' --audio-out '" +
                                wav.string() + "' 2>/dev/null";
        EXPECT_EQ(testing_support::run_command(cmd), 0) << cmd;
        std::ifstream in(wav, std::ios::binary);
        // Stream buffer iterators read the raw bytes without skipping whitespace, as a
        // byte-for-byte comparison needs.
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string one = run("one"), two = run("two");
    // Two missing files would read as equal empty strings; the size check rules that out.
    EXPECT_GT(one.size(), 100000u);
    // Compared inside EXPECT_TRUE so that a failure prints the message rather than both files'
    // binary contents.
    EXPECT_TRUE(one == two) << "the two files differ";
}

TEST(AudioOut, AFileThatCannotBeMadeStopsTheRunBeforeItStarts) {
    testing_support::ScratchDir dir;
    // The parent folders of the sound file do not exist, so it cannot be created. The one-second
    // limit keeps the run short if it starts anyway.
    const std::string cmd = std::string("'") + BRISKO_CITY_BINARY + "' --headless --seconds 1 --data-dir '" +
                            (dir / "data").string() + "' --audio-out '" + (dir / "no/such/dir/a.wav").string() +
                            "' 2>'" + (dir / "err").string() + "'";
    EXPECT_EQ(testing_support::run_command(cmd), 2);
    EXPECT_NE(testing_support::read_file(dir / "err").find("cannot write the sound file"), std::string::npos);
    // No data directory means the run ended before it set up any saved state.
    EXPECT_FALSE(fs::exists(dir / "data"));
}

}  // namespace
