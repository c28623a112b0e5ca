#pragma once

#include <string_view>

#include <gtest/gtest.h>

#include "engine/Fwd.hpp"
#include "engine/Ui.hpp"

namespace testing_support {

// Screens as a player meets them: objects named by their path from a root
// ("Canvas/MainMenu/Play"), pressed only while they show.

// The object at `path`, switched on or not; nullptr when there is none.
engine::GameObject* find_path(engine::Engine& e, std::string_view path);
// True when the object at `path` exists and shows (on, with all its parents).
bool shows(engine::Engine& e, std::string_view path);
// Presses the button at `path` if a player could: it must show.
::testing::AssertionResult press_button(engine::Engine& e, std::string_view path);
// Drags the slider at `path` to `value` if a player could.
::testing::AssertionResult drag_slider(engine::Engine& e, std::string_view path, float value);
// The text of the label at `path` ("<missing>" when there is none).
std::string text_at(engine::Engine& e, std::string_view path);

}  // namespace testing_support
