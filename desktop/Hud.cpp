/*
 * Draws the heads-up display afresh each frame into an ImGui draw list, from named numbers that
 * the game's components read out. Hud::draw looks up the player's gun and the camera's speed,
 * hands over to draw_gains and draw_health, then adds the objective arrows, which lie on top
 * because they are added last. A readout that is missing comes back as -1, so tests such as `>= 0`
 * decide whether a panel appears. Only two maps outlive a frame, numbers_ and hurt_: they hold the
 * last values seen, so a change can be told from a steady number.
 */
#include "desktop/Hud.hpp"

#include <imgui.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "desktop/Layout.hpp"
#include "desktop/Palette.hpp"
#include "engine/Engine.hpp"
#include "engine/Physics.hpp"
#include "engine/Ui.hpp"

namespace desktop {

namespace {

constexpr ImU32 kShade = IM_COL32(0, 0, 0, 150);
constexpr ImU32 kWhite = IM_COL32(245, 245, 245, 255);
constexpr ImU32 kGainColour = IM_COL32(90, 235, 110, 255);
// The arrow to an objective, the colour of the checkpoints it mostly points at.
constexpr ImU32 kArrow =
    IM_COL32(palette::kCheckpoint.color.r, palette::kCheckpoint.color.g, palette::kCheckpoint.color.b, 255);

// The dark copy goes in first, 1.5 pixels down and right, so the coloured text covers it and stays
// readable on a bright scene. With `centred`, at.x is the middle of the text, not its left edge.
void text_at(ImDrawList& list, float size, ImVec2 at, ImU32 colour, const char* text, bool centred = false) {
    if (centred) at.x -= ImGui::GetFont()->CalcTextSizeA(size, 1e9f, 0.0f, text).x / 2.0f;
    list.AddText(ImGui::GetFont(), size, {at.x + 1.5f, at.y + 1.5f}, IM_COL32(0, 0, 0, 200), text);
    list.AddText(ImGui::GetFont(), size, at, colour, text);
}

// True only when the number takes up the whole text: "120" passes, while "12 / 30" stops at the
// space and fails. Empty text and a number too large for a long fail too.
bool whole_number(const std::string& text, long& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return !text.empty() && ec == std::errc() && p == e;
}

// The first active object tagged "Player" in the engine's order, or null, in which case draw
// leaves out the gun and heat panels.
const engine::GameObject* player_of(const engine::Engine& engine) {
    for (const auto& o : engine.objects())
        if (!o->destroyed() && o->active_in_hierarchy() && o->tag() == "Player") return o.get();
    return nullptr;
}

}  // namespace

std::vector<engine::Readout> readouts_of(const engine::GameObject& object) {
    std::vector<engine::Readout> out;
    object.for_each_component_in_children<engine::Component>([&](const engine::Component& c) {
        if (c.enabled()) c.read_out(out);
    });
    return out;
}

// The name may occur several times in the list; the earliest entry wins, so the order of
// components matters.
float readout(const std::vector<engine::Readout>& readouts, std::string_view name, float fallback) {
    for (const engine::Readout& r : readouts)
        if (name == r.name) return r.value;
    return fallback;
}

// Gives one position per object, however many of its components qualify. Categories are compared
// by address with the palette's own entries, so a tag that yields another category, or none, does
// not match.
std::vector<engine::Vec3> objectives(const engine::Engine& engine) {
    std::vector<engine::Vec3> out;
    std::vector<engine::Readout> scratch;
    for (const auto& holder : engine.objects()) {
        const engine::GameObject& o = *holder;
        if (o.destroyed() || !o.active_in_hierarchy()) continue;
        bool wanted = false;
        for (const auto& c : o.components()) {
            if (!c->enabled()) continue;
            if (const auto* col = dynamic_cast<const engine::Collider*>(c.get()); col && col->is_trigger) {
                const Category* k = category_of_tag(o.tag());
                wanted = wanted || k == &palette::kCheckpoint || k == &palette::kFinish;
            }
            // Cleared for each component, because readout stops at the first match: an "objective"
            // of 0 from one component would otherwise hide a 1 from the next.
            scratch.clear();
            c->read_out(scratch);
            wanted = wanted || readout(scratch, "objective", 0.0f) > 0.0f;
        }
        if (wanted) out.push_back(o.position());
    }
    return out;
}

void Hud::draw(const engine::Engine& engine, const Layout& layout, const Eye& eye, const engine::GameObject* camera,
               float width, float height, ImDrawList& list) {
    const double now = engine.time().unscaled_time();
    // Sizes follow the layout only within these bounds, so at a layout scale of 3 the big text is
    // 80 pixels high, not 120.
    const float scale = std::clamp(layout.scale(), 0.6f, 2.0f);
    const float big = 40.0f * scale, small = 20.0f * scale;

    // The gun in hand: its magazine bottom right, over the weapon button.
    if (const engine::GameObject* player = player_of(engine)) {
        const auto mine = readouts_of(*player);
        const float ammo = readout(mine, "ammo"), capacity = readout(mine, "ammoCapacity");
        const float x = width - 24.0f * scale, y = height - 200.0f * scale;
        if (ammo >= 0.0f && capacity > 0.0f) {
            char text[32];
            std::snprintf(text, sizeof text, "%d / %d", static_cast<int>(ammo), static_cast<int>(capacity));
            // The text is measured first so the panel can grow leftwards from a fixed right edge.
            // At scale 1 in a 1280 wide window x is 1256; a text 100 wide runs from 1150 to 1250
            // on a panel from 1140 to 1262.
            const float w = ImGui::GetFont()->CalcTextSizeA(big, 1e9f, 0.0f, text).x;
            list.AddRectFilled({x - w - 16 * scale, y - 6 * scale}, {x + 6 * scale, y + big + 6 * scale}, kShade, 6.0f);
            text_at(list, big, {x - w - 6 * scale, y}, ammo > 0 ? kWhite : IM_COL32(255, 90, 70, 255), text);
            if (readout(mine, "reloading", 0.0f) > 0.0f)
                text_at(list, small, {x - w - 6 * scale, y - small - 8 * scale}, IM_COL32(255, 210, 80, 255),
                        "Reloading");
        }
        // Tested apart from the magazine, so a gun that reads out heat but no ammo still gets its
        // bar. Heat counts as a share from 0 to 1: at 0.5 the bar fills 90 of its 180 units and
        // its green falls from 200 to 125, towards red.
        if (const float heat = readout(mine, "heat"); heat >= 0.0f) {
            const float w = 180.0f * scale, h = 14.0f * scale, top = y + big + 14 * scale;
            list.AddRectFilled({x - w, top}, {x, top + h}, kShade, 3.0f);
            list.AddRectFilled({x - w, top}, {x - w + w * heat, top + h},
                               IM_COL32(255, static_cast<int>(200 - 150 * heat), 40, 255), 3.0f);
            text_at(list, small * 0.8f, {x - w, top + h + 2 * scale}, kWhite, "Heat");
        }
    }
    // The speedometer of what the camera follows, bottom middle, over the row of pedals.
    if (camera)
        if (const float speed = readout(readouts_of(*camera), "speed"); speed >= 0.0f) {
            char text[32];
            // The factor turns metres per second into km/h: 10 shows as 36.
            std::snprintf(text, sizeof text, "%d km/h", static_cast<int>(std::lround(speed * 3.6f)));
            text_at(list, big, {width / 2.0f, height - 215.0f * scale}, kWhite, text, true);
        }

    draw_gains(layout, now, list);
    draw_health(engine, eye, now, width, height, list);

    // Arrows to the objectives below the task panels at the top: straight up is
    // straight ahead, the way a player would turn to face it.
    const auto targets = objectives(engine);
    const float r = 26.0f * scale;
    // Centres the row: neighbours stand 3.2 r apart, so the first is half of that left of the
    // middle for each further target. With three targets, r = 26 and a width of 1280, they stand
    // at 556.8, 640 and 723.2.
    float cx = width / 2.0f - (static_cast<float>(targets.size()) - 1.0f) * r * 1.6f;
    for (const engine::Vec3& t : targets) {
        const float b = bearing(eye, t);
        const ImVec2 c{cx, 240.0f * scale};
        cx += r * 3.2f;
        // The screen's y grows downwards, hence the minus: a bearing of 0 points up and a quarter
        // turn points right. `side` is the same direction turned by a quarter.
        const ImVec2 dir{std::sin(b), -std::cos(b)};
        const ImVec2 side{-dir.y, dir.x};
        const ImVec2 tip{c.x + dir.x * r, c.y + dir.y * r};
        const ImVec2 left{c.x - dir.x * r * 0.6f + side.x * r * 0.7f, c.y - dir.y * r * 0.6f + side.y * r * 0.7f};
        const ImVec2 right{c.x - dir.x * r * 0.6f - side.x * r * 0.7f, c.y - dir.y * r * 0.6f - side.y * r * 0.7f};
        // The notch makes the arrowhead concave, so it is filled as two triangles sharing the edge
        // from tip to notch.
        const ImVec2 notch{c.x - dir.x * r * 0.25f, c.y - dir.y * r * 0.25f};
        list.AddCircleFilled(c, r * 1.25f, kShade);
        list.AddTriangleFilled(tip, left, notch, kArrow);
        list.AddTriangleFilled(tip, notch, right, kArrow);
        char text[32];
        engine::Vec3 d = t - eye.position;
        // Height is left out, so hovering right above a target reads 0 m.
        d.y = 0.0f;
        std::snprintf(text, sizeof text, "%d m", static_cast<int>(std::lround(glm::length(d))));
        text_at(list, small, {c.x, c.y + r * 1.35f}, kWhite, text, true);
    }
}

void Hud::draw_gains(const Layout& layout, double now, ImDrawList& list) {
    // Any number on screen that grows (the money) says by how much, for a moment.
    for (const Layout::Node& n : layout.nodes()) {
        const auto* text = n.object->get_component<engine::Text>();
        long value = 0;
        if (!text || !whole_number(text->text, value)) continue;
        // A number met for the first time is only remembered; its `until` of -1 keeps a gain from
        // showing for it.
        auto [it, added] = numbers_.try_emplace(text, Gain{value, 0, -1});
        Gain& g = it->second;
        if (!added && value > g.value) {
            // Rises that follow while the label still shows add up: 100 to 150 shows +50, then 170
            // within the time shows +70 and restarts the clock. A fall leaves the label alone but
            // lowers the value the next rise is measured from.
            g.gained = (now < g.until ? g.gained : 0) + (value - g.value);
            g.until = now + kGainSeconds;
        }
        g.value = value;
        if (now >= g.until) continue;
        const float fade = static_cast<float>((g.until - now) / kGainSeconds);
        char s[32];
        std::snprintf(s, sizeof s, "+%ld", g.gained);
        const float size = std::max(n.rect.h, 24.0f);
        const float rise = (1.0f - fade) * size * 0.6f;
        // Replaces the alpha byte: opaque for the first half of the time, then fading, so a fade
        // of 0.25 gives an alpha of 127.
        const ImU32 colour = (kGainColour & 0x00ffffff) | (static_cast<ImU32>(255 * std::min(1.0f, fade * 2)) << 24);
        text_at(list, size, {n.rect.x, n.rect.y + n.rect.h + 4.0f - rise + size * 0.5f}, colour, s);
    }
}

void Hud::draw_health(const engine::Engine& engine, const Eye& eye, double now, float width, float height,
                      ImDrawList& list) {
    std::vector<engine::Readout> scratch;
    for (const auto& holder : engine.objects()) {
        const engine::GameObject& o = *holder;
        if (o.destroyed() || !o.active_in_hierarchy()) continue;
        const engine::Vec3 at = o.position();
        if (glm::length(at - eye.position) > kBarReach) continue;
        // Cleared per object, not per component, so health and maxHealth may come from different
        // components.
        scratch.clear();
        for (const auto& c : o.components())
            if (c->enabled()) c->read_out(scratch);
        const float health = readout(scratch, "health"), most = readout(scratch, "maxHealth");
        if (health < 0.0f || most <= 0.0f) continue;
        auto [it, added] = hurt_.try_emplace(&o, Hurt{health, -1, now});
        if (!added && health < it->second.health) it->second.until = now + kHurtSeconds;
        it->second.health = health;
        // Stamped before the checks below can skip the drawing, so a body off screen or at full
        // health keeps its entry. Entries without this frame's stamp are erased at the end, which
        // also drops the pointers of objects that are gone.
        it->second.seen = now;
        // An unhurt body gets no bar, and one at zero gets neither bar nor flash.
        if (health >= most || health <= 0.0f) continue;
        const auto p = to_screen(eye, at + engine::Vec3(0, 2.4f, 0), width, height);
        if (!p || p->x < 0 || p->y < 0 || p->x > width || p->y > height) continue;
        // The bar shrinks with distance: 60 by 6 pixels at depth 10, and never below 24 by 4 from
        // depth 25 on.
        const float w = std::clamp(600.0f / p->depth, 24.0f, 90.0f), h = std::max(4.0f, w / 10.0f);
        const float share = health / most;
        list.AddRectFilled({p->x - w / 2 - 1, p->y - 1}, {p->x + w / 2 + 1, p->y + h + 1}, kShade);
        list.AddRectFilled({p->x - w / 2, p->y}, {p->x - w / 2 + w * share, p->y + h},
                           share > 0.5f ? IM_COL32(80, 220, 90, 255) : IM_COL32(240, 70, 50, 255));
        // A hit flashes the body it struck.
        if (now < it->second.until)
            if (const auto body = to_screen(eye, at + engine::Vec3(0, 1.0f, 0), width, height))
                list.AddCircleFilled({body->x, body->y}, std::clamp(700.0f / body->depth, 8.0f, 120.0f),
                                     IM_COL32(255, 255, 255, 140));
    }
    // Out of reach or gone: a body met again starts afresh.
    std::erase_if(hurt_, [&](const auto& h) { return h.second.seen < now; });
}

}  // namespace desktop
