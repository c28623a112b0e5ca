#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.hpp"

namespace engine {

class Animator : public Component {
public:
    void set_bool(const std::string& name, bool v) { bools[name] = v; }
    bool get_bool(std::string_view name) const {
        auto it = bools.find(name);
        return it != bools.end() && it->second;
    }
    void set_trigger(const std::string& name) { triggers.push_back(name); }
    std::map<std::string, bool, std::less<>> bools;
    std::vector<std::string> triggers;
};

// A legacy-style animation that can be switched on and off as a component.
class Animation : public Component {
public:
    std::string clip;
    bool play() {
        ++plays;
        return true;
    }
    int plays = 0;
};

}  // namespace engine
