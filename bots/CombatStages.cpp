// The city's guns as a player gets and uses them: the gun every player owns,
// the pickups that offer the others for a rewarded ad, the weapon buttons,
// the trigger ("Fire" and "Fire1" together, as one finger or the mouse gives
// them) and "Reload". The bot aims by turning the player toward a person with
// a touch of the joystick, as a player does. It checks what a player sees as
// shots, beams and people going down: the guns' magazines and heat, the
// health of whoever was shot.
//
// The guns and the people are watched through Refs: should the scene go (a
// reload), the stage fails naming what it lost rather than reading freed
// objects.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bots/Player.hpp"
#include "bots/Stages.hpp"
#include "engine/Ref.hpp"
#include "engine/Ui.hpp"
#include "game/combat/Die.hpp"
#include "game/combat/Weapon.hpp"
#include "game/core/Keys.hpp"

namespace bots {

namespace {

using glm::vec3;

// The player's guns in the order the weapon buttons step through them.
const std::vector<std::string> kGuns = {"Pistol", "AssaultRifle", "Shotgun", "RocketLauncher", "LaserGun"};
constexpr const char* kPerson = "CityTraffic/Pedestrian";

std::string gun_path(const std::string& gun) { return "Player/" + gun; }

// The gun at `gun` as a stage watches it; empty when it does not show.
engine::Ref<game::Weapon> weapon(Player& p, const std::string& gun) {
    engine::Ref<game::Weapon> w{"the gun in hand"};
    engine::GameObject* o = p.find(gun_path(gun));
    w = o ? o->get_component<game::Weapon>() : nullptr;
    return w;
}

// The gun in the player's hands: the one gun that shows, with its icon.
bool holds(Player& p, const std::string& gun) {
    for (const std::string& other : kGuns)
        if ((other == gun) != p.shows(gun_path(other))) return false;
    return p.shows("Canvas/WeaponIcons/" + gun + "Icon");
}

bool expect_holds(Player& p, const std::string& gun) {
    if (holds(p, gun)) return true;
    std::string shown;
    for (const std::string& other : kGuns)
        if (p.shows(gun_path(other))) shown += (shown.empty() ? "" : ", ") + other;
    return p.fail("the player should hold the " + gun + ", shows: " + (shown.empty() ? "no gun" : shown));
}

void trigger(Player& p, bool held) {
    p.hold("Fire", held);
    p.hold("Fire1", held);
}

// Lets go of the trigger and the joystick, and plays a frame so the game
// sees the release.
void let_go(Player& p) {
    trigger(p, false);
    p.axis("Horizontal", 0.0f);
    p.axis("Vertical", 0.0f);
    p.step();
}

// Turns the player so the muzzle of `gun` points at `target`: a light push of
// the joystick faces the player the way it points and hardly moves it.
// Pointing from the muzzle rather than the player allows for the gun being
// held at the side.
bool turn_toward(Player& p, const std::string& gun, const engine::Ref<game::Die>& target) {
    vec3 muzzle;
    if (!p.position(gun_path(gun) + "/Muzzle", muzzle)) return false;
    const vec3 at = target->game_object().position();
    const float dx = at.x - muzzle.x, dz = at.z - muzzle.z;
    const float len = std::hypot(dx, dz);
    if (len < 0.05f) return false;
    constexpr float kLight = 0.02f;
    p.axis("Horizontal", kLight * dx / len);
    p.axis("Vertical", kLight * dz / len);
    return true;
}

// Holds the trigger of `gun` until `done` holds: at `target`, turning toward
// it every frame, or straight ahead when there is none.
bool fire(Player& p, const std::string& gun, const engine::Ref<game::Die>& target, const std::function<bool()>& done,
          double timeout, std::string_view what) {
    const bool aiming = target.raw() != nullptr;
    if (aiming) {
        // A moment to turn before the first shot.
        const double until = p.game_time() + 0.3;
        while (p.game_time() < until) {
            turn_toward(p, gun, target);
            p.step();
        }
    }
    trigger(p, true);
    const bool ok = p.play_until(
        [&] {
            if (aiming) turn_toward(p, gun, target);
            return done();
        },
        timeout, what);
    let_go(p);
    return ok;
}

// The person on the city's sidewalks nearest the player, followed on foot
// until within `distance` (people keep walking).
bool close_in(Player& p, engine::Ref<game::Die>& target, float distance, double timeout) {
    vec3 from;
    if (!p.position("Player", from)) return p.fail("the player does not show");
    engine::GameObject* someone = p.nearest(kPerson, from);
    target = someone ? someone->get_component<game::Die>() : nullptr;
    if (!target) return p.fail(std::string(kPerson) + " does not show");
    const bool near = p.play_until(
        [&] {
            vec3 me;
            if (!p.position("Player", me)) return false;
            const vec3 at = target->game_object().position();
            const float dx = at.x - me.x, dz = at.z - me.z;
            const float len = std::hypot(dx, dz);
            if (len <= distance) return true;
            p.axis("Horizontal", dx / len);
            p.axis("Vertical", dz / len);
            return false;
        },
        timeout, "a person within " + std::to_string(static_cast<int>(distance)) + " m");
    let_go(p);
    return near;
}

// Fires `gun` one shot's worth: until its magazine holds less, or (a beam)
// until its beam shows.
bool fire_once(Player& p, const std::string& gun) {
    const engine::Ref<game::Weapon> w = weapon(p, gun);
    if (!w) return p.fail(gun_path(gun) + " does not show");
    if (w->type == game::WeaponType::Beam) {
        const std::string beam = gun_path(gun) + "/" + w->beamTypeName;
        return fire(
            p, gun, {}, [&] { return p.shows(beam); }, 1.0, "the " + gun + "'s beam");
    }
    const int before = w->CurrentAmmo();
    // A gun still reloading holds its fire for its reload time.
    return fire(
        p, gun, {}, [&] { return w->CurrentAmmo() < before; }, w->reloadTime + 1.0, "a shot of the " + gun);
}

// The gun prompt shows with the picture of `gun`. The prompt can still be up
// from the last pickup (see pick_up), so its picture says which gun it offers.
bool offers(Player& p, const std::string& gun) {
    engine::GameObject* picture = p.find("Canvas/GunSelectPanel/GunPicture");
    auto* image = picture ? picture->get_component<engine::Image>() : nullptr;
    return image && image->sprite.name == "icon_" + gun;
}

// Walks into the pickup of `gun`, watches the ad its prompt offers and
// closes the confirmation: the gun is then the player's, and in hand. The
// pickup goes away under the player's feet without a word to its prompt, so
// the prompt stays up until the next pickup.
bool pick_up(Player& p, const std::string& gun, int index) {
    const std::string pickup = "GunPickup_" + gun;
    vec3 at;
    if (!p.position(pickup, at)) return p.fail(pickup + " does not show");
    if (!p.walk_toward(
            "Player", at, [&] { return offers(p, gun); }, 45.0, "the " + gun + "'s pickup prompt"))
        return false;
    if (!p.watch_rewarded("Canvas/GunSelectPanel/WatchAdForGun", 20.0)) return false;
    if (!p.wait_for("Canvas/RewardGrantedPopup/Close", 2.0) || !p.click("Canvas/RewardGrantedPopup/Close"))
        return false;
    p.play(0.2);
    if (p.shows(pickup)) return p.fail(pickup + " still shows once the gun is the player's");
    if (!stored(p, game::Keys::waponsid(index), 1)) return false;
    return expect_holds(p, gun);
}

// Steps with the weapon buttons to `gun`.
bool select(Player& p, const std::string& gun) {
    const auto want = std::find(kGuns.begin(), kGuns.end(), gun) - kGuns.begin();
    for (std::size_t tries = 0; tries < kGuns.size() && !holds(p, gun); ++tries) {
        std::ptrdiff_t now = -1;
        for (std::size_t i = 0; i < kGuns.size(); ++i)
            if (p.shows(gun_path(kGuns[i]))) now = static_cast<std::ptrdiff_t>(i);
        if (!p.click(now < want ? "Canvas/PlayerControls/NextWeapon" : "Canvas/PlayerControls/PreviousWeapon"))
            return false;
        p.play(0.1);
    }
    return expect_holds(p, gun);
}

}  // namespace

bool into_the_city(Player& p) {
    if (!p.click("Canvas/MainMenu/Play")) return false;
    p.play(0.1);
    if (!p.click("Canvas/CharacterSelection/Select")) return false;
    if (!in_scene(p, "Gameplay", 15.0)) return false;
    // The interstitial the city opens with, if one comes.
    if (p.play_until([&] { return p.shows("FullScreenAd"); }, 3.0, "an ad") && !p.close_ad(0.0)) return false;
    return expect_holds(p, kGuns[0]);
}

bool pistol_at_a_person(Player& p) {
    const std::string& gun = kGuns[0];
    const engine::Ref<game::Weapon> w = weapon(p, gun);
    if (!w) return p.fail(gun_path(gun) + " does not show");
    engine::Ref<game::Die> target{"the person shot at"};
    if (!close_in(p, target, 3.5f, 30.0)) return false;
    const float health = target->currentHealth;
    const int ammo = w->CurrentAmmo();
    if (!fire(
            p, gun, target, [&] { return target->currentHealth < health; }, 5.0, "the person's health dropping"))
        return false;
    if (w->CurrentAmmo() >= ammo) return p.fail("the hit cost the pistol no rounds");
    return true;
}

bool rifle_pickup(Player& p) { return pick_up(p, "AssaultRifle", 1); }
bool shotgun_pickup(Player& p) { return pick_up(p, "Shotgun", 2); }
bool rocket_pickup(Player& p) { return pick_up(p, "RocketLauncher", 3); }
bool laser_pickup(Player& p) { return pick_up(p, "LaserGun", 4); }

bool every_gun(Player& p) {
    // Down the list with the previous-gun button, then back up with the next-gun one, firing each.
    for (auto it = kGuns.rbegin(); it != kGuns.rend(); ++it)
        if (!select(p, *it) || !fire_once(p, *it)) return false;
    for (const std::string& gun : kGuns)
        if (!select(p, gun) || !fire_once(p, gun)) return false;
    return true;
}

bool reload_when_empty(Player& p) {
    const std::string gun = "AssaultRifle";
    if (!select(p, gun)) return false;
    const engine::Ref<game::Weapon> w = weapon(p, gun);
    const int full = w->ammoCapacity;
    // The trigger held through the magazine: the last round brings the refill.
    int lowest = w->CurrentAmmo();
    const bool refilled = fire(
        p, gun, {},
        [&] {
            const int now = w->CurrentAmmo();
            const bool refill = now == full && lowest <= 1;
            lowest = std::min(lowest, now);
            return refill;
        },
        full / w->rateOfFire + 2.0, "the magazine emptied and refilled");
    if (!refilled) return false;
    // While it reloads the trigger does nothing; then the gun fires again.
    const double reloaded = p.game_time();
    if (!fire(
            p, gun, {}, [&] { return w->CurrentAmmo() < full; }, w->reloadTime + 1.0, "a shot after the reload"))
        return false;
    const double waited = p.game_time() - reloaded;
    if (waited < w->reloadTime - 0.1)
        return p.fail("the gun fired " + std::to_string(waited) + " s after the refill, within its reload time");
    return true;
}

bool reload_by_hand(Player& p) {
    const std::string gun = "Pistol";
    if (!select(p, gun)) return false;
    const engine::Ref<game::Weapon> w = weapon(p, gun);
    const int full = w->ammoCapacity;
    // A few rounds short of full, far from the empty magazine's own refill.
    if (!fire(
            p, gun, {}, [&] { return w->CurrentAmmo() <= full - 3; }, 3.0, "three rounds spent"))
        return false;
    const int before = w->CurrentAmmo();
    if (before <= 1) return p.fail("the pistol is nearly empty before \"Reload\"");
    // "Reload" is read while the gun is in use, so the trigger stays held.
    trigger(p, true);
    p.tap("Reload");
    let_go(p);
    if (w->CurrentAmmo() != full)
        return p.fail("after \"Reload\" the magazine holds " + std::to_string(w->CurrentAmmo()) + " of " +
                      std::to_string(full) + " (" + std::to_string(before) + " before)");
    return true;
}

bool beam_overheat(Player& p) {
    const std::string gun = "LaserGun";
    if (!select(p, gun)) return false;
    const engine::Ref<game::Weapon> w = weapon(p, gun);
    const std::string beam = gun_path(gun) + "/" + w->beamTypeName;
    bool beamed = false;
    // Held on: the beam shows, then goes out by itself when the gun overheats.
    if (!fire(
            p, gun, {},
            [&] {
                beamed = beamed || p.shows(beam);
                return beamed && !p.shows(beam);
            },
            w->maxBeamHeat + 2.0, "the beam going out with the trigger held"))
        return false;
    if (!w->CoolingDown()) return p.fail("the beam went out without the gun overheating");
    // Let go, it cools; at half its heat it beams again.
    if (!p.play_until([&] { return w->BeamHeat() <= w->maxBeamHeat * 0.5f; }, w->maxBeamHeat + 1.0,
                      "the laser cooling down"))
        return false;
    return fire(
        p, gun, {}, [&] { return p.shows(beam); }, 1.0, "the beam after cooling down");
}

bool rocket_at_a_person(Player& p) {
    const std::string gun = "RocketLauncher";
    if (!select(p, gun)) return false;
    const engine::Ref<game::Weapon> w = weapon(p, gun);
    // Rockets fired before have gone off, so the one that flies is this one.
    if (!p.play_until([&] { return !p.shows("Rocket") && !p.shows("RocketExplosion"); }, 10.0,
                      "the sky clear of earlier rockets"))
        return false;
    engine::Ref<game::Die> target{"the person shot at"};
    if (!close_in(p, target, 20.0f, 40.0)) return false;
    const float health = target->currentHealth;
    const int ammo = w->CurrentAmmo();
    if (!fire(
            p, gun, target, [&] { return p.shows("Rocket"); }, w->reloadTime + 2.0, "a rocket in flight"))
        return false;
    if (w->CurrentAmmo() != ammo - 1)
        return p.fail("the launch cost " + std::to_string(ammo - w->CurrentAmmo()) + " rockets, not 1");
    if (!p.play_until([&] { return p.shows("RocketExplosion") && !p.shows("Rocket"); }, 9.0, "the rocket exploding"))
        return false;
    // The blast deals its damage on its first frame.
    return p.play_until([&] { return target->currentHealth < health; }, 0.5, "the person hurt by the rocket");
}

}  // namespace bots
