/*
 * Prepares an engine for a run in a fixed order: store_ok judges the store before a bot's earlier
 * progress is written to it, and scenes::configure comes last, when store and network state are
 * already in place.
 */
#include "app/Launch.hpp"

#include <memory>

#include "bots/Bot.hpp"
#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "scenes/Project.hpp"

namespace app {

bool launch(engine::Engine& engine, const LaunchOptions& options) {
    engine.random().seed(options.seed);
    if (!options.store_file.empty())
        engine.set_store(std::make_unique<engine::Store>(engine.log(), options.store_file));
    if (options.store_ok && !options.store_ok(engine.store())) return false;
    if (options.bot && options.bot->earlier_progress) options.bot->earlier_progress(engine.store());
    if (options.offline) engine.device().reachability = engine::Reachability::NotReachable;
    scenes::configure(engine);
    return true;
}

}  // namespace app
