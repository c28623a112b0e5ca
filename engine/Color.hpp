/*
 * Holds a colour as four floats, opaque white unless set, with exact comparison and ready-made
 * constants, `clear` being fully transparent.
 */
#pragma once

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color red() { return {1, 0, 0, 1}; }
    static Color green() { return {0, 1, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
};

}  // namespace engine
