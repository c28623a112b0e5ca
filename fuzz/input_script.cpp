// Any text as an input script: reading it must never crash, and it either
// gives commands that each name a line of the text, or an error made of
// "FILE:LINE: ..." lines.

#include "engine/InputScript.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The game's own touch-input names, so that lines get past the name check.
    static const engine::InputNames names{{"Fire", "Fire1", "Cancel", "Reload", "Jump", "Descend"},
                                          {"Horizontal", "Vertical"}};
    std::string error;
    const auto script = engine::InputScript::parse(text, "fuzz.script", names, error);
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (!script) {
        if (error.empty() || error.rfind("fuzz.script:", 0) != 0) std::abort();
        return 0;
    }
    for (const auto& c : script->commands) {
        if (c.line < 1 || c.line > lines) std::abort();
        if (!std::isfinite(c.value) || !std::isfinite(c.time)) std::abort();
        if (script->where(c).rfind("fuzz.script:", 0) != 0) std::abort();
    }
    return 0;
}
