#include "desktop/UiView.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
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

void centred_text(ImDrawList& list, const PixelRect& r, ImU32 col, const std::string& text, float size) {
    ImFont* font = ImGui::GetFont();
    const ImVec2 extent = font->CalcTextSizeA(size, r.w, 0.0f, text.c_str());
    const ImVec2 at{r.x + std::max(0.0f, (r.w - extent.x) / 2.0f), r.y + std::max(0.0f, (r.h - extent.y) / 2.0f)};
    const ImVec4 clip{r.x, r.y, r.x + r.w, r.y + r.h};
    list.AddText(font, size, at, col, text.c_str(), nullptr, 0.0f, &clip);
}

// The path a recording names a widget by. A replay takes the first object
// on a path, so a widget sharing its path with an earlier one cannot be named.
std::string recorded_path(engine::Engine& engine, const engine::GameObject& o) {
    std::string path = engine::object_path(o);
    if (engine::find_object_path(engine, path) != &o)
        engine.log().warning("desktop: '" + path + "' names an earlier object too; the recording's replay acts on that one");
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
    if (!image.sprite.name.empty()) {
        list.AddRect(a, b, IM_COL32(0, 0, 0, 150));
        centred_text(list, r, ink_on(image.color), image.sprite.name, std::clamp(r.h * 0.3f, 11.0f, 20.0f));
    }
}

void draw_text(ImDrawList& list, const engine::Text& text, const PixelRect& r) {
    if (!text.enabled() || text.text.empty()) return;
    ImFont* font = ImGui::GetFont();
    // Long texts wrap, and shrink until they fit their rect.
    float size = text_size(r);
    ImVec2 extent = font->CalcTextSizeA(size, r.w, r.w, text.text.c_str());
    while (extent.y > r.h && size > 11.0f) {
        size -= 1.0f;
        extent = font->CalcTextSizeA(size, r.w, r.w, text.text.c_str());
    }
    const ImVec2 at{r.x + std::max(0.0f, (r.w - extent.x) / 2.0f), r.y + std::max(0.0f, (r.h - extent.y) / 2.0f)};
    const ImVec4 clip{r.x, r.y, r.x + r.w, r.y + r.h};
    list.AddText(font, size, at, colour(text.color), text.text.c_str(), nullptr, r.w, &clip);
}

bool has_text_child(const engine::GameObject& o) {
    for (const engine::GameObject* c : o.children())
        if (c->active_in_hierarchy() && c->get_component<engine::Text>()) return true;
    return false;
}

void draw_button(engine::Engine& engine, engine::InputRecorder* recorder, ImDrawList& list, engine::Button& button,
                 const PixelRect& r) {
    engine::GameObject& o = button.game_object();
    ImGui::SetCursorScreenPos({r.x, r.y});
    const bool pressed = ImGui::InvisibleButton("##button", {std::max(r.w, 1.0f), std::max(r.h, 1.0f)});
    const bool hovered = ImGui::IsItemHovered();
    const bool held = ImGui::IsItemActive();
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
    if (const auto* own = o.get_component<engine::Text>(); own && own->enabled())
        centred_text(list, r, colour(own->color), own->text, text_size(r));
    else if (!has_text_child(o))
        centred_text(list, r, ink_on(shown), o.name(), text_size(r) * 0.8f);
    if (pressed && usable) click(engine, recorder, button);
}

void draw_slider(engine::Engine& engine, engine::InputRecorder* recorder, engine::Slider& slider, const PixelRect& r) {
    if (!slider.enabled()) return;
    if (!slider.interactable) {
        // A bar that shows its value: filled to it, nothing to drag.
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const float range = slider.max_value - slider.min_value;
        const float f = range > 0.0f ? std::clamp((slider.value() - slider.min_value) / range, 0.0f, 1.0f) : 0.0f;
        const float inset = std::min(r.h * 0.25f, 6.0f);
        const ImVec2 a{r.x, r.y + inset};
        const ImVec2 b{r.x + r.w, r.y + r.h - inset};
        list.AddRectFilled(a, b, IM_COL32(40, 48, 72, 255), 3.0f);
        if (f > 0.0f) list.AddRectFilled(a, {r.x + r.w * f, b.y}, IM_COL32(66, 135, 245, 255), 3.0f);
        return;
    }
    float v = slider.value();
    ImGui::SetCursorScreenPos({r.x, r.y});
    ImGui::SetNextItemWidth(r.w);
    const float pad = std::max(2.0f, (r.h - ImGui::GetFontSize()) / 2.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {6.0f, pad});
    if (ImGui::SliderFloat("##slider", &v, slider.min_value, slider.max_value, "%.2f")) {
        if (recorder) recorder->record_slider(recorded_path(engine, slider.game_object()), v);
        slider.set_value(v);
    }
    ImGui::PopStyleVar();
}

bool option_text(void* data, int index, const char** out) {
    const auto& options = *static_cast<const std::vector<std::string>*>(data);
    *out = options[static_cast<std::size_t>(index)].c_str();
    return true;
}

void draw_dropdown(engine::Engine& engine, engine::InputRecorder* recorder, engine::Dropdown& dropdown,
                   const PixelRect& r) {
    if (!dropdown.enabled() || dropdown.options.empty()) return;
    int v = dropdown.value();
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

}  // namespace

void UiView::draw(engine::Engine& engine, const Layout& layout, float mouse_x, float mouse_y, bool interactive) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const int top = layout.hit(mouse_x, mouse_y);
    const auto& nodes = layout.nodes();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Layout::Node& n = nodes[i];
        engine::GameObject& o = *n.object;
        // Game code run by an earlier widget's event may have switched this one off.
        if (!o.active_in_hierarchy()) continue;
        ImGui::PushID(&o);
        const bool covered = n.rect.contains(mouse_x, mouse_y) && !layout.within(top, static_cast<int>(i));
        ImGui::PushItemFlag(ImGuiItemFlags_Disabled, covered || !interactive);
        auto* button = o.get_component<engine::Button>();
        if (auto* image = o.get_component<engine::Image>(); image && !button) draw_image(list, *image, n.rect);
        if (button) draw_button(engine, recorder_, list, *button, n.rect);
        if (auto* text = o.get_component<engine::Text>(); text && !button) draw_text(list, *text, n.rect);
        if (auto* slider = o.get_component<engine::Slider>()) draw_slider(engine, recorder_, *slider, n.rect);
        if (auto* dropdown = o.get_component<engine::Dropdown>()) draw_dropdown(engine, recorder_, *dropdown, n.rect);
        ImGui::PopItemFlag();
        ImGui::PopID();
    }
}

engine::Button* shortcut_button(const Layout& layout, std::string_view action) {
    const auto& nodes = layout.nodes();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        auto* b = it->object->get_component<engine::Button>();
        if (b && b->shortcut == action && b->interactable && b->enabled() && it->object->active_in_hierarchy())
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
