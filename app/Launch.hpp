#pragma once

#include <filesystem>
#include <functional>

namespace bots {
struct Bot;
}
namespace engine {
class Engine;
class Store;
}  // namespace engine

namespace app {

// How a run of the game starts, whoever starts it: the game itself, a bot,
// the soak or a benchmark.
struct LaunchOptions {
    unsigned long long seed = 1;
    // The progress store's file; empty keeps the engine's in-memory store.
    std::filesystem::path store_file;
    // A bot's earlier progress goes into the store before anything reads it.
    const bots::Bot* bot = nullptr;
    // A phone without internet: no ads load and analytics stays off.
    bool offline = false;
    // Asked as soon as the store is open, before anything is written to it:
    // false stops the launch there (the caller says why).
    std::function<bool(engine::Store&)> store_ok;
};

// Sets `engine` up as the game starts, in this order: the random seed, the
// store, the bot's earlier progress, the network, then the project's
// settings and scene table (scenes::configure). No scene is loaded yet: the
// caller chooses which, once it has said whether there is a touch screen.
// False when `store_ok` turned the store down.
bool launch(engine::Engine& engine, const LaunchOptions& options);

}  // namespace app
