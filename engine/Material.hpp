/*
 * Keeps a material's main colour and its named colours, reading white for a name never set.
 */
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/Color.hpp"

namespace engine {

// A material: main colour and named colour properties.
struct Material {
    std::string name;
    Color color = Color::white();
    // The transparent comparison lets get_color() search by string_view without building a string.
    std::map<std::string, Color, std::less<>> colors;
    void set_color(const std::string& property, Color c) { colors[property] = c; }
    Color get_color(std::string_view property) const {
        auto it = colors.find(property);
        return it == colors.end() ? Color::white() : it->second;
    }
};

}  // namespace engine
