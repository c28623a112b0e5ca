#pragma once

#include <string>
#include <vector>

#include "engine/Color.hpp"
#include "engine/Event.hpp"
#include "engine/Object.hpp"

namespace engine {

// A picture as the UI and the GUI pass know it: a name standing for the image asset.
struct Sprite {
    std::string name;
    bool operator==(const Sprite&) const = default;
};

class Text : public Component {
public:
    std::string text;
    Color color = Color::black();
};

class Image : public Component {
public:
    Sprite sprite;
    Color color = Color::white();
    float fill_amount() const { return fill_; }
    void set_fill_amount(float f) { fill_ = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }

private:
    float fill_ = 1.0f;
};

class Slider : public Component {
public:
    float min_value = 0.0f;
    float max_value = 1.0f;
    // False for a slider that only shows a value (a statistic bar): no player
    // can move it, though code still sets it.
    bool interactable = true;
    Event<float> on_value_changed;
    float value() const { return value_; }
    // Clamps into the range and fires the event when the value changes.
    void set_value(float v);
    // Sets without firing the event.
    void set_value_without_notify(float v);

private:
    float value_ = 0.0f;
};

class Dropdown : public Component {
public:
    std::vector<std::string> options;
    Event<int> on_value_changed;
    int value() const { return value_; }
    void set_value(int v);

private:
    int value_ = 0;
};

class Button : public Component {
public:
    bool interactable = true;
    // The action a keyboard shortcut stands for ("Back", "NextWeapon"): the
    // desktop window clicks the top-most reachable button marked with it.
    std::string shortcut;
    Event<> on_click;
    // A press on the button: each listener runs inside the error boundary.
    void click();
};

}  // namespace engine
