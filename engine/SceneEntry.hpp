#pragma once

#include <functional>
#include <string>

#include "engine/Fwd.hpp"

namespace engine {

// A scene of the build table: built in code, as a scene editor would hold it.
struct SceneEntry {
    int index = 0;
    std::string name;
    std::function<void(EngineServices&)> build;
};

// A built-in resource: a template object the game loads by name and copies.
struct ResourceEntry {
    std::string name;
    std::function<void(EngineServices&, GameObject& root)> build;
};

}  // namespace engine
