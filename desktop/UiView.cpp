#include "desktop/UiView.hpp"

#include "desktop/Sprites.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/Engine.hpp"
#include "engine/InputRecorder.hpp"
#include "engine/ObjectPath.hpp"
#include "engine/Ui.hpp"

namespace desktop {

namespace {

ImU32 colour(const engine::Color& c, float alpha_scale = 1.0f) {
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha_scale));
}

// Black or white, whichever reads on the colour.
ImU32 ink_on(const engine::Color& c) {
    const float light = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return light > 0.55f ? IM_COL32(20, 20, 20, 255) : IM_COL32(245, 245, 245, 255);
}

float text_size(const PixelRect& r) { return std::clamp(r.h * 0.5f, 13.0f, 40.0f); }

float luminance(const engine::Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Text inside its rect, centred: wrapped at the rect's width and shrunk from
// `size` until it fits, so a long caption reads whole instead of running off
// its button.
void fitted_text(ImDrawList& list, const PixelRect& r, ImU32 col, const std::string& text, float size) {
    if (text.empty() || r.w <= 0.0f || r.h <= 0.0f) return;
    ImFont* font = ImGui::GetFont();
    const float inset = std::min(6.0f, r.w / 10.0f);
    const float wrap = std::max(1.0f, r.w - 2.0f * inset);
    auto measure = [&](float s) { return font->CalcTextSizeA(s, FLT_MAX, wrap, text.c_str()); };
    ImVec2 extent = measure(size);
    while ((extent.y > r.h || extent.x > wrap) && size > 9.0f) {
        size -= 1.0f;
        extent = measure(size);
    }
    const ImVec2 at{r.x + std::max(0.0f, (r.w - extent.x) / 2.0f), r.y + std::max(0.0f, (r.h - extent.y) / 2.0f)};
    const ImVec4 clip{r.x, r.y, r.x + r.w, r.y + r.h};
    list.AddText(font, size, at, col, text.c_str(), nullptr, wrap, &clip);
}

// The path a recording names a widget by. A replay takes the first object
// on a path, so a widget sharing its path with an earlier one cannot be named.
std::string recorded_path(engine::Engine& engine, const engine::GameObject& o) {
    std::string path = engine::object_path(o);
    if (engine::find_object_path(engine, path, engine::PathRule::any) != &o)
        engine.log().warning("desktop: '" + path +
                             "' names an earlier object too; the recording's replay acts on that one");
    return path;
}

// The log and the recording hear of a click before the game does: the click
// may switch the button off or load another scene.
void click(engine::Engine& engine, engine::InputRecorder* recorder, engine::Button& button) {
    const engine::GameObject& o = button.game_object();
    engine.log().info("desktop: clicked '" + o.name() + "'");
    if (recorder) recorder->record_click(recorded_path(engine, o));
    button.click();
}

void draw_image(ImDrawList& list, const engine::Image& image, const PixelRect& r) {
    if (!image.enabled()) return;
    const ImVec2 a{r.x, r.y};
    const ImVec2 b{r.x + r.w, r.y + r.h};
    const float fill = image.fill_amount();
    if (fill < 1.0f) {
        // The unfilled part stays faintly visible, so a bar reads as a bar.
        list.AddRectFilled(a, b, colour(image.color, 0.25f));
        list.AddRectFilled(a, {r.x + r.w * fill, r.y + r.h}, colour(image.color));
    } else {
        list.AddRectFilled(a, b, colour(image.color));
    }
    draw_sprite(list, image.sprite.name, r, ink_on(image.color));
}

void draw_text(ImDrawList& list, const engine::Text& text, const PixelRect& r) {
    if (!text.enabled() || text.text.empty()) return;
    fitted_text(list, r, colour(text.color), text.text, text_size(r));
}

// A caption for a button the scene gave none: its name in words
// ("MoreGames" reads "More games"), which at least says what it does.
std::string words_of(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool upper = c >= 'A' && c <= 'Z';
        if (c == '_') {
            out += ' ';
            continue;
        }
        if (upper && i > 0 && name[i - 1] >= 'a' && name[i - 1] <= 'z') {
            out += ' ';
            out += static_cast<char>(c - 'A' + 'a');
        } else {
            out += c;
        }
    }
    return out;
}

bool has_text_child(const engine::GameObject& o) {
    for (const engine::GameObject* c : o.children())
        if (c->active_in_hierarchy() && c->get_component<engine::Text>()) return true;
    return false;
}

// Whether the widget drawn now is the item the pointer is dragging (its ID
// is that of the item the next call makes).
bool dragging(const char* id) { return ImGui::GetActiveID() == ImGui::GetID(id) && ImGui::GetActiveID() != 0; }

// `live` false draws the button without making an item of it: a covered
// button takes neither the hover nor the press from the one over it.
void draw_button(engine::Engine& engine, engine::InputRecorder* recorder, ImDrawList& list, engine::Button& button,
                 const PixelRect& r, bool live) {
    engine::GameObject& o = button.game_object();
    bool pressed = false, hovered = false, held = false;
    if (live) {
        ImGui::SetCursorScreenPos({r.x, r.y});
        pressed = ImGui::InvisibleButton("##button", {std::max(r.w, 1.0f), std::max(r.h, 1.0f)});
        hovered = ImGui::IsItemHovered();
        held = ImGui::IsItemActive();
    }
    const auto* image = o.get_component<engine::Image>();
    const bool usable = button.interactable && button.enabled();
    // A button's picture is its face; without one it gets the usual button colour.
    engine::Color face = image && image->enabled() ? image->color : engine::Color{0.25f, 0.35f, 0.6f, 1.0f};
    if (!usable) face = {face.r * 0.5f + 0.25f, face.g * 0.5f + 0.25f, face.b * 0.5f + 0.25f, face.a * 0.6f};
    const float tint = held ? 0.75f : (hovered && usable ? 1.15f : 1.0f);
    const engine::Color shown{std::min(face.r * tint, 1.0f), std::min(face.g * tint, 1.0f),
                              std::min(face.b * tint, 1.0f), face.a};
    const ImVec2 a{r.x, r.y};
    const ImVec2 b{r.x + r.w, r.y + r.h};
    list.AddRectFilled(a, b, colour(shown), 6.0f);
    list.AddRect(a, b, hovered && usable ? IM_COL32(255, 255, 255, 220) : IM_COL32(0, 0, 0, 160), 6.0f, 0, 2.0f);
    const auto* own = o.get_component<engine::Text>();
    const bool captioned = own && own->enabled() && !own->text.empty();
    const bool blank = own && own->enabled() && own->text.empty();  // a caption the game has yet to set
    PixelRect text_rect = r;
    if (image && image->enabled() && !image->sprite.name.empty()) {
        // With a caption the icon stands at the left and the words take the rest.
        PixelRect icon = r;
        if (captioned) {
            icon.w = std::min(r.h, r.w / 3.0f);
            text_rect.x += icon.w;
            text_rect.w -= icon.w;
        }
        draw_sprite(list, image->sprite.name, icon, ink_on(shown));
    }
    if (captioned) {
        // A caption in the face's own colour would vanish: it takes the ink that reads on it.
        const bool reads = std::abs(luminance(own->color) - luminance(shown)) > 0.3f || own->color.a * shown.a == 0.0f;
        fitted_text(list, text_rect, reads ? colour(own->color) : ink_on(shown), own->text, text_size(r));
    } else if (!blank && !has_text_child(o)) {
        fitted_text(list, r, ink_on(shown), words_of(o.name()), text_size(r) * 0.8f);
    }
    if (pressed && usable) click(engine, recorder, button);
}

// Drawn by hand rather than by the GUI library's slider so that a covered one
// makes no item at all, and so that a held press follows the pointer for as
// long as it is down, wherever the pointer goes.
void draw_slider(engine::Engine& engine, engine::InputRecorder* recorder, engine::Slider& slider, const PixelRect& r,
                 bool live) {
    if (!slider.enabled()) return;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const float range = slider.max_value - slider.min_value;
    if (live && slider.interactable) {
        ImGui::SetCursorScreenPos({r.x, r.y});
        ImGui::InvisibleButton("##slider", {std::max(r.w, 1.0f), std::max(r.h, 1.0f)});
        if (ImGui::IsItemActive() && r.w > 0.0f) {
            const float f = std::clamp((ImGui::GetIO().MousePos.x - r.x) / r.w, 0.0f, 1.0f);
            const float v = slider.min_value + f * range;
            if (v != slider.value()) {
                if (recorder) recorder->record_slider(recorded_path(engine, slider.game_object()), v);
                slider.set_value(v);
            }
        }
    }
    const float f = range > 0.0f ? std::clamp((slider.value() - slider.min_value) / range, 0.0f, 1.0f) : 0.0f;
    const float inset = std::min(r.h * 0.25f, 6.0f);
    const ImVec2 a{r.x, r.y + inset};
    const ImVec2 b{r.x + r.w, r.y + r.h - inset};
    list.AddRectFilled(a, b, IM_COL32(40, 48, 72, 255), 3.0f);
    if (f > 0.0f) list.AddRectFilled(a, {r.x + r.w * f, b.y}, IM_COL32(66, 135, 245, 255), 3.0f);
    if (!slider.interactable) return;  // a bar that only shows its value has nothing to drag
    // The handle, and the value it stands at.
    const float grab = std::max(8.0f, r.h * 0.3f);
    const float gx = std::clamp(r.x + r.w * f - grab / 2.0f, r.x, r.x + r.w - grab);
    list.AddRectFilled({gx, r.y}, {gx + grab, r.y + r.h}, IM_COL32(200, 215, 255, 255), 3.0f);
    char value[32];
    std::snprintf(value, sizeof value, "%.2f", slider.value());
    fitted_text(list, {r.x, r.y, r.w, r.h}, IM_COL32(245, 245, 245, 255), value, std::clamp(r.h * 0.4f, 11.0f, 22.0f));
}

bool option_text(void* data, int index, const char** out) {
    const auto& options = *static_cast<const std::vector<std::string>*>(data);
    *out = options[static_cast<std::size_t>(index)].c_str();
    return true;
}

void draw_dropdown(engine::Engine& engine, engine::InputRecorder* recorder, engine::Dropdown& dropdown,
                   const PixelRect& r, bool live) {
    if (!dropdown.enabled() || dropdown.options.empty()) return;
    int v = dropdown.value();
    if (!live) {
        // The closed box as the GUI library draws it, with no item behind it.
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const ImGuiStyle& style = ImGui::GetStyle();
        list.AddRectFilled({r.x, r.y}, {r.x + r.w, r.y + r.h}, ImGui::GetColorU32(ImGuiCol_FrameBg),
                           style.FrameRounding);
        const std::size_t shown =
            static_cast<std::size_t>(std::clamp(v, 0, static_cast<int>(dropdown.options.size()) - 1));
        const float pad = std::max(2.0f, (r.h - ImGui::GetFontSize()) / 2.0f);
        const ImVec4 clip{r.x, r.y, r.x + r.w, r.y + r.h};
        list.AddText(ImGui::GetFont(), ImGui::GetFontSize(), {r.x + 6.0f, r.y + pad}, ImGui::GetColorU32(ImGuiCol_Text),
                     dropdown.options[shown].c_str(), nullptr, 0.0f, &clip);
        return;
    }
    ImGui::SetCursorScreenPos({r.x, r.y});
    ImGui::SetNextItemWidth(r.w);
    const float pad = std::max(2.0f, (r.h - ImGui::GetFontSize()) / 2.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {6.0f, pad});
    if (ImGui::Combo("##dropdown", &v, option_text, &dropdown.options, static_cast<int>(dropdown.options.size()))) {
        if (recorder) recorder->record_dropdown(recorded_path(engine, dropdown.game_object()), v);
        dropdown.set_value(v);
    }
    ImGui::PopStyleVar();
}

// A held control's face darkens while the finger is on it, as a pressed button's does.
void draw_held_mark(ImDrawList& list, const PixelRect& r) {
    list.AddRectFilled({r.x, r.y}, {r.x + r.w, r.y + r.h}, IM_COL32(0, 0, 0, 90), 6.0f);
    list.AddRect({r.x, r.y}, {r.x + r.w, r.y + r.h}, IM_COL32(255, 255, 255, 230), 6.0f, 0, 3.0f);
}

}  // namespace

void UiView::hold(engine::Engine& engine, engine::Component& control, bool held) {
    const std::string path = engine::object_path(control.game_object());
    const auto it = std::find(held_.begin(), held_.end(), path);
    if (held == (it != held_.end())) return;
    if (!held) {
        lift(engine, path);
        return;
    }
    engine.log().info("desktop: touched '" + control.game_object().name() + "'");
    // The recording hears of the touch before the game does, as of a click.
    if (recorder_) recorder_->record_touch(recorded_path(engine, control.game_object()), true);
    held_.push_back(path);
    control.pointer_down();
}

void UiView::lift(engine::Engine& engine, const std::string& path) {
    std::erase(held_, path);
    engine::GameObject* o = engine::find_object_path(engine, path, engine::PathRule::any);
    engine::Component* control = o ? engine::pointer_control(*o) : nullptr;
    // A control that is gone holds nothing any more; a switched-off one still lets go.
    if (!control) return;
    engine.log().info("desktop: lifted '" + o->name() + "'");
    if (recorder_) recorder_->record_touch(path, false);
    control->pointer_up();
}

void UiView::lift_all(engine::Engine& engine) {
    while (!held_.empty()) lift(engine, held_.back());
}

void UiView::draw(engine::Engine& engine, const Layout& layout, float mouse_x, float mouse_y, bool interactive) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // Only the widget the pointer's press belongs to is live under the
    // pointer; whatever it covers is drawn as a picture, so it can take no
    // hover, press or focus. Widgets away from the pointer stay live: one of
    // them may be held (a slider being dragged) while the pointer wanders.
    const int target = layout.target(mouse_x, mouse_y);
    const auto& nodes = layout.nodes();
    std::vector<std::string> still_held;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Layout::Node& n = nodes[i];
        engine::GameObject& o = *n.object;
        // Game code run by an earlier widget's event may have switched this one off.
        if (!o.active_in_hierarchy()) continue;
        ImGui::PushID(&o);
        auto* button = o.get_component<engine::Button>();
        auto* slider = o.get_component<engine::Slider>();
        const bool covered =
            n.rect.contains(mouse_x, mouse_y) && static_cast<int>(i) != target && !(slider && dragging("##slider"));
        const bool live = interactive && !covered;
        if (auto* image = o.get_component<engine::Image>(); image && !button) draw_image(list, *image, n.rect);
        if (button) draw_button(engine, recorder_, list, *button, n.rect, live);
        if (auto* text = o.get_component<engine::Text>(); text && !button) draw_text(list, *text, n.rect);
        if (slider) draw_slider(engine, recorder_, *slider, n.rect, live);
        if (auto* dropdown = o.get_component<engine::Dropdown>())
            draw_dropdown(engine, recorder_, *dropdown, n.rect, live);
        if (engine::Component* control = button ? nullptr : engine::pointer_control(o)) {
            // Held for as long as the mouse button stays down after a press on
            // it, wherever the pointer goes: a finger sliding off a pedal
            // keeps it down on a phone too.
            // Once the run is over the last picture shows what was held, and nothing changes.
            const std::string path = engine::object_path(o);
            bool held = std::find(held_.begin(), held_.end(), path) != held_.end();
            if (interactive) {
                held = false;
                if (live || dragging("##touch")) {
                    ImGui::SetCursorScreenPos({n.rect.x, n.rect.y});
                    ImGui::InvisibleButton("##touch", {std::max(n.rect.w, 1.0f), std::max(n.rect.h, 1.0f)});
                    held = ImGui::IsItemActive();
                }
                hold(engine, *control, held);
            }
            if (held) {
                still_held.push_back(path);
                draw_held_mark(list, n.rect);
            }
        }
        ImGui::PopID();
    }
    // A held control that no longer shows (the car was left) is lifted too.
    if (!interactive) return;
    for (std::size_t i = held_.size(); i-- > 0;)
        if (std::find(still_held.begin(), still_held.end(), held_[i]) == still_held.end()) lift(engine, held_[i]);
}

engine::Button* shortcut_button(const Layout& layout, std::string_view action) {
    const auto& nodes = layout.nodes();
    for (std::size_t i = nodes.size(); i-- > 0;) {
        const Layout::Node& n = nodes[i];
        auto* b = n.object->get_component<engine::Button>();
        if (!b || b->shortcut != action || !b->interactable || !b->enabled() || !n.object->active_in_hierarchy())
            continue;
        // A key stands for a press on the button, so it takes the pointer's
        // rule: a button something covers (an ad over the pause screen) is not
        // on screen to be pressed.
        if (layout.target(n.rect.x + n.rect.w / 2, n.rect.y + n.rect.h / 2) != static_cast<int>(i)) continue;
        return b;
    }
    return nullptr;
}

bool click_shortcut(engine::Engine& engine, const Layout& layout, std::string_view action,
                    engine::InputRecorder* recorder) {
    engine::Button* b = shortcut_button(layout, action);
    if (!b) return false;
    click(engine, recorder, *b);
    return true;
}

}  // namespace desktop
