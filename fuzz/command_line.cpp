// Any bytes as the game's command line, split into arguments at each NUL
// byte (an argument can hold any other byte): parsing must never crash or
// throw, and it either gives options that hold together or stops with exit
// code 0 (help, version) or 2 and a message.

#include "app/CommandLine.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bots/Bot.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string arg;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(std::move(arg));
            arg.clear();
        } else {
            arg += static_cast<char>(data[i]);
        }
    }
    if (size > 0) args.push_back(std::move(arg));

    const app::CommandLine r = app::parse_command_line(args);
    if (!r.options) {
        if (r.message.empty()) std::abort();
        if (r.exit_code != 0 && r.exit_code != app::kBadCommandLine) std::abort();
        if (r.exit_code == app::kBadCommandLine && r.message.rfind("brisko-city: ", 0) != 0) std::abort();
        return 0;
    }
    const app::Options& o = *r.options;
    if (r.exit_code != 0 || !r.message.empty()) std::abort();
    if (o.seconds && !(*o.seconds >= 0.0 && *o.seconds <= app::kMaxSeconds)) std::abort();
    if (o.soak_minutes && !(*o.soak_minutes > 0.0 && std::isfinite(*o.soak_minutes))) std::abort();
    if (o.width < 320 || o.width > 7680 || o.height < 240 || o.height > 4320) std::abort();
    if (!o.bot.empty() && !bots::find_bot(o.bot)) std::abort();
    // Bots, scripts and soaks play headless, never in a window (a recording
    // alone records the window's player).
    if ((!o.bot.empty() || !o.run.script.empty() || o.soak_minutes) && !o.headless) std::abort();
    if (!o.bot.empty() && (o.seconds || !o.scene.empty() || !o.run.script.empty())) std::abort();
    if (!o.screenshot.empty() && o.headless) std::abort();
    return 0;
}
