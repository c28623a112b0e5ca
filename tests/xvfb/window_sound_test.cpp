// The window's sound device: what it plays, and the one line when it has none.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/Process.hpp"

namespace {

using testing_support::read_file;
using testing_support::run_command;
using testing_support::ScratchDir;

// The menu in the window for two seconds, with SDL's audio driver `driver`.
std::string menu_with_audio(const ScratchDir& dir, const std::string& driver) {
    // The shell expansion keeps any ASAN_OPTIONS already set and appends detect_leaks=0 after a
    // colon. SDL's disk driver writes the samples it would play to SDL_DISKAUDIOFILE, so the test
    // can read them back.
    const std::string command = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 SDL_AUDIODRIVER=" + driver +
                                " SDL_DISKAUDIOFILE=" + (dir / "device.raw").string() + " " + BRISKO_CITY_BINARY +
                                " --scene Menu --offline --seconds 2 --screenshot " + (dir / "shot.png").string() +
                                " --data-dir " + (dir / "data").string() + " 2>" + (dir / "log.txt").string();
    // EXPECT rather than ASSERT: gtest's fatal assertions need a void function, and the caller
    // still gets the log after a failed run.
    EXPECT_EQ(run_command(command), 0) << read_file(dir / "log.txt");
    return read_file(dir / "log.txt");
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(WindowSound, TheMenuMusicReachesTheSoundDevice) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under xvfb-run";
    ScratchDir dir;
    const std::string log = menu_with_audio(dir, "disk");
    EXPECT_EQ(count(log, "desktop: sound on disk"), 1u) << log;
    std::ifstream in(dir / "device.raw", std::ios::binary);
    // If the file can't be opened this stays empty, and the size check fails.
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // 16-bit samples at 48 kHz: about two seconds of them, and not all quiet.
    EXPECT_GT(bytes.size(), 150000u);
    std::size_t loud = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Low byte first: B8 0B gives 0x0BB8 = 3000, just short of loud. The unsigned casts stop a
        // byte of 0x80 or more from sign-extending over the high byte.
        const auto s = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8));
        loud += s > 3000 || s < -3000;
    }
    EXPECT_GT(loud, 10000u) << "the tune";
}

TEST(WindowSound, WithoutADeviceTheWindowPlaysSilentlyAndSaysSoOnce) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under xvfb-run";
    ScratchDir dir;
    // SDL has no driver of this name, so audio can't start; the helper still expects exit code 0.
    const std::string log = menu_with_audio(dir, "no-such-driver");
    // Exactly one: zero would hide the missing sound, more would repeat the message.
    EXPECT_EQ(count(log, "playing silently"), 1u) << log;
    EXPECT_NE(log.find("desktop: screenshot written"), std::string::npos) << log;
}

}  // namespace
