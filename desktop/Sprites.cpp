/*
 * Turns a sprite name into a simple icon built from ImGui shapes. draw_sprite() fits a centred
 * square into the rect, then picks a drawing helper by the name's prefix, with the framed picture
 * as the fallback. The helpers place their points in fractions of that square, so an icon scales
 * with its rect and keeps its proportions.
 */
#include "desktop/Sprites.hpp"

#include <imgui.h>

#include <algorithm>

namespace desktop {

namespace {

// A name shorter than the prefix is safe: substr stops at the end and the comparison fails.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Points on the icon's square, from its top-left corner, in fractions of its side.
struct Square {
    float x, y, side;
    ImVec2 at(float fx, float fy) const { return {x + fx * side, y + fy * side}; }
    // For line widths and small radii: at least one pixel, so thin strokes survive in a tiny icon.
    float len(float f) const { return std::max(1.0f, f * side); }
};

// The model is matched by case-sensitive substrings, and one that matches none gets the short
// pistol shape. A rocket launcher counts as a long gun but has no stock.
void gun(ImDrawList& list, const Square& q, std::string_view model, ImU32 ink) {
    const bool tube = model.find("Rocket") != std::string_view::npos;
    const bool long_gun = tube || model.find("Rifle") != std::string_view::npos ||
                          model.find("Shotgun") != std::string_view::npos ||
                          model.find("Laser") != std::string_view::npos;
    // Pointing right: barrel (a thick tube for a launcher), grip, trigger guard, and a stock on a long gun.
    const float muzzle = long_gun ? 0.96f : 0.8f;
    list.AddRectFilled(q.at(long_gun ? 0.28f : 0.12f, tube ? 0.26f : 0.32f), q.at(muzzle, tube ? 0.5f : 0.46f), ink,
                       2.0f);
    // Corners run clockwise on screen, as ImGui's convex fill expects for smooth edges. The top at
    // 0.44 lies inside the barrel, so no gap shows between them.
    const ImVec2 grip[] = {q.at(long_gun ? 0.36f : 0.18f, 0.44f), q.at(long_gun ? 0.52f : 0.36f, 0.44f),
                           q.at(long_gun ? 0.46f : 0.3f, 0.82f), q.at(long_gun ? 0.3f : 0.12f, 0.82f)};
    list.AddConvexPolyFilled(grip, 4, ink);
    list.AddRect(q.at(long_gun ? 0.5f : 0.34f, 0.44f), q.at(long_gun ? 0.64f : 0.5f, 0.62f), ink, 0.0f, 0,
                 q.len(0.04f));
    if (long_gun && !tube) {
        const ImVec2 stock[] = {q.at(0.02f, 0.36f), q.at(0.3f, 0.34f), q.at(0.3f, 0.48f), q.at(0.04f, 0.64f)};
        list.AddConvexPolyFilled(stock, 4, ink);
    }
}

void arrow(ImDrawList& list, const Square& q, ImU32 ink) {
    // The head reaches down to 0.52 and the shaft starts at 0.5, so the two overlap without a
    // seam.
    list.AddTriangleFilled(q.at(0.5f, 0.08f), q.at(0.88f, 0.52f), q.at(0.12f, 0.52f), ink);
    list.AddRectFilled(q.at(0.37f, 0.5f), q.at(0.63f, 0.92f), ink);
}

void face(ImDrawList& list, const Square& q, char mood, ImU32 ink) {
    const float thick = q.len(0.07f);
    list.AddCircle(q.at(0.5f, 0.5f), q.side * 0.44f, ink, 32, thick);
    list.AddCircleFilled(q.at(0.35f, 0.38f), q.len(0.06f), ink);
    list.AddCircleFilled(q.at(0.65f, 0.38f), q.len(0.06f), ink);
    // '0' smiles, '2' frowns, anything else is plain.
    const float bend = mood == '0' ? 0.2f : (mood == '2' ? -0.2f : 0.0f);
    // Screen y grows downwards, so a positive bend pulls the mouth's middle below its ends. A
    // smile has ends at 0.62 and its middle at 0.77; a frown has 0.72 and 0.57, the lower ends
    // keeping it clear of the eyes.
    const float y = mood == '2' ? 0.72f : 0.62f;
    list.AddBezierCubic(q.at(0.3f, y), q.at(0.4f, y + bend), q.at(0.6f, y + bend), q.at(0.7f, y), ink, thick);
}

void padlock(ImDrawList& list, const Square& q, ImU32 ink) {
    list.AddBezierCubic(q.at(0.32f, 0.48f), q.at(0.3f, 0.08f), q.at(0.7f, 0.08f), q.at(0.68f, 0.48f), ink,
                        q.len(0.09f));
    // The body starts at 0.44, above the shackle's ends at 0.48, and so covers them.
    list.AddRectFilled(q.at(0.18f, 0.44f), q.at(0.82f, 0.9f), ink, 3.0f);
}

// A framed picture: a hill and a sun.
void picture(ImDrawList& list, const Square& q, ImU32 ink) {
    list.AddRect(q.at(0.1f, 0.18f), q.at(0.9f, 0.82f), ink, 0.0f, 0, q.len(0.05f));
    list.AddTriangleFilled(q.at(0.18f, 0.76f), q.at(0.45f, 0.4f), q.at(0.72f, 0.76f), ink);
    list.AddCircleFilled(q.at(0.7f, 0.36f), q.len(0.08f), ink);
}

}  // namespace

void draw_sprite(ImDrawList& list, std::string_view name, const PixelRect& r, unsigned int ink) {
    if (name.empty() || starts_with(name, "progress") || name == "splash") return;
    // A rect of 100 by 50 gives a side of 42, set in by 29 horizontally and 4 vertically.
    const float side = std::min(r.w, r.h) * 0.84f;
    if (side < 4.0f) return;
    const Square q{r.x + (r.w - side) / 2.0f, r.y + (r.h - side) / 2.0f, side};
    // The order decides for names that fit two tests: "icon_arrow" is a gun, because "arrow" is
    // looked for anywhere in the name but only after the "icon_" prefix.
    if (starts_with(name, "icon_"))
        gun(list, q, name.substr(5), ink);
    else if (starts_with(name, "nav_") || name.find("arrow") != std::string_view::npos)
        arrow(list, q, ink);
    else if (starts_with(name, "smile_"))
        face(list, q, name.size() > 6 ? name[6] : '1', ink);
    else if (starts_with(name, "unlock_"))
        padlock(list, q, ink);
    else
        picture(list, q, ink);
}

}  // namespace desktop
