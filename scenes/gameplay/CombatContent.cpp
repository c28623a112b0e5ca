/*
 * Builds the fighting side of the gameplay scene and wires it together by references. Effect
 * templates come first, since both the inventory and the guns point at them; the guns, HUD buttons
 * and player character follow, then the traffic with its people and vehicles. make_person and
 * make_traffic_vehicle assemble one object each from components that refer to one another, and
 * serve both live traffic and the templates for later arrivals. The returned CombatObjects holds
 * plain pointers for the rest of the scene, and the order of its lists matters to
 * adopt_city_traffic.
 */
#include "scenes/gameplay/CombatContent.hpp"

#include <memory>
#include <string>

#include "engine/Animator.hpp"
#include "engine/Audio.hpp"
#include "engine/EngineServices.hpp"
#include "engine/Navigation.hpp"
#include "engine/Particles.hpp"
#include "engine/Physics.hpp"
#include "engine/Renderer.hpp"
#include "engine/Ui.hpp"
#include "game/combat/Destroy.hpp"
#include "game/combat/DestroyGameObject.hpp"
#include "game/combat/Die.hpp"
#include "game/combat/PlayerCharacterLink.hpp"
#include "game/combat/PoolDisable.hpp"
#include "game/combat/Weapon.hpp"
#include "game/combat/WeaponHandler.hpp"
#include "game/core/GameManager.hpp"
#include "packages/character/PlayerCharacter.hpp"
#include "packages/npc/AiCharacterControl.hpp"
#include "packages/npc/ThirdPersonCharacter.hpp"
#include "packages/traffic/CarComponents.hpp"
#include "packages/traffic/CarController.hpp"
#include "packages/traffic/TrafficAiController.hpp"
#include "packages/traffic/TrafficAiVehicle.hpp"
#include "packages/weapons/Explosion.hpp"
#include "packages/weapons/Projectile.hpp"
#include "scenes/Sounds.hpp"

namespace scenes {

namespace {

using engine::EngineServices;
using engine::GameObject;
using engine::Vec3;

// ---------------------------------------------------------------- effects

struct Effects {
    // Borrowed pointers to templates registered with the engine; this struct owns none of them and
    // can go out of scope once the references are handed out.
    GameObject* shell = nullptr;
    GameObject* muzzle = nullptr;
    GameObject* hit = nullptr;
    GameObject* rocket = nullptr;
};

Effects effect_templates(EngineServices& e) {
    const int no_rays = engine::kIgnoreRaycastLayer;
    Effects fx;
    // Pooled effects switch themselves off after their 2 seconds, which hands
    // them back to the inventory's pools.
    fx.shell = &e.create_template("Shell");
    fx.shell->set_layer(no_rays);
    auto& shell_body = fx.shell->add_component<engine::Rigidbody>();
    // Next to nothing beside a person's 70.
    shell_body.mass = 0.01f;
    fx.shell->add_component<engine::Renderer>();
    fx.shell->add_component<game::PoolDisable>();

    fx.muzzle = &e.create_template("MuzzleFlash");
    fx.muzzle->set_layer(no_rays);
    fx.muzzle->add_component<engine::ParticleSystem>();
    fx.muzzle->add_component<engine::Renderer>().kind = engine::RendererKind::Particle;
    fx.muzzle->add_component<game::PoolDisable>();

    fx.hit = &e.create_template("HitEffect");
    fx.hit->set_layer(no_rays);
    fx.hit->add_component<engine::ParticleSystem>();
    fx.hit->add_component<engine::Renderer>().kind = engine::RendererKind::Particle;
    fx.hit->add_component<game::PoolDisable>();

    // Reached only through the rocket's `explosion` reference, which is why Effects has no field
    // for it. It must exist before the rocket is wired up.
    auto& blast = e.create_template("RocketExplosion");
    blast.add_component<engine::ParticleSystem>();
    blast.add_component<pkg::Explosion>();
    // Shorter than the blast lingers, so the bang is not cut off.
    blast.add_component<engine::AudioSource>().clip = sound("rocket_blast");
    fx.rocket = &e.create_template("Rocket");
    fx.rocket->set_layer(no_rays);
    auto& rocket = fx.rocket->add_component<pkg::Projectile>();
    rocket.initial_force = 60.0f;
    rocket.explosion = blast;
    fx.rocket->add_component<engine::Renderer>();
    return fx;
}

// ---------------------------------------------------------------- guns

struct GunKind {
    // Also the stem of other names: "Pistol" yields the sounds "Pistol_fire" and "Pistol_reload",
    // the sprite "icon_Pistol" and the objects "PistolIcon" and "GunPickup_Pistol". Renaming a gun
    // means renaming those assets too.
    const char* name;
    game::WeaponType type;
    float rate_of_fire;
    int ammo;
    int shots_per_round;
    float accuracy;
    float reload;
};

// The player's guns in inventory order; only the first is owned on a first run.
constexpr GunKind kGuns[] = {
    {"Pistol", game::WeaponType::Raycast, 4.0f, 12, 1, 85.0f, 1.5f},
    {"AssaultRifle", game::WeaponType::Raycast, 10.0f, 30, 1, 80.0f, 2.0f},
    {"Shotgun", game::WeaponType::Raycast, 1.2f, 8, 6, 60.0f, 2.5f},
    {"RocketLauncher", game::WeaponType::Projectile, 0.8f, 4, 1, 90.0f, 3.0f},
    {"LaserGun", game::WeaponType::Beam, 10.0f, 12, 1, 100.0f, 2.0f},
};

// Where each gun's pickup volume stands in the city.
const Vec3 kPickupSpots[] = {
    {6.0f, 1.0f, -6.0f}, {30.0f, 1.0f, -12.0f}, {-30.0f, 1.0f, 18.0f}, {45.0f, 1.0f, 45.0f}, {-50.0f, 1.0f, -45.0f},
};

// Builds one gun as a child of the player, so it moves and turns with them. The gun is left
// active; add_combat_content switches off all but the first.
game::Weapon& make_gun(EngineServices& e, GameObject& player, const GunKind& kind, const Effects& fx) {
    GameObject& gun = e.create(kind.name, &player);
    // Held at the right hand, clear of the player's own capsule so the rays
    // start outside it.
    gun.set_local_position(Vec3(0.35f, 1.4f, 0.6f));
    // What the player sees of the gun: recoil kicks it, the aim stays put.
    GameObject& model = e.create("Model", &gun);
    model.add_component<engine::Renderer>();
    GameObject& muzzle = e.create("Muzzle", &gun);
    // Relative to the gun, not to the player: with the gun at (0.35, 1.4, 0.6), the muzzle ends up
    // at (0.35, 1.45, 1.0) in the player's space, provided the gun is neither turned nor scaled.
    muzzle.set_local_position(Vec3(0.0f, 0.05f, 0.4f));
    GameObject& ejection = e.create("ShellEjection", &gun);
    ejection.set_local_position(Vec3(0.05f, 0.08f, 0.1f));

    auto& w = gun.add_component<game::Weapon>();
    w.type = kind.type;
    w.rateOfFire = kind.rate_of_fire;
    w.ammoCapacity = kind.ammo;
    w.shotPerRound = kind.shots_per_round;
    w.accuracy = kind.accuracy;
    w.reloadTime = kind.reload;
    // One object serves as ray start, flash position and projectile spawn, so moving the muzzle
    // shifts all three together. It hangs from the gun and not from the model, which keeps recoil
    // from disturbing the aim.
    w.raycastStartSpot = muzzle;
    w.muzzleEffectsPosition = muzzle;
    w.projectileSpawnSpot = muzzle;
    w.muzzleEffects = {engine::Ref<GameObject>(*fx.muzzle)};
    w.hitEffects = {engine::Ref<GameObject>(*fx.hit)};
    w.shell = *fx.shell;
    w.shellSpitPosition = ejection;
    // Must be the child model and not the gun itself, or the recoil would carry the muzzle along.
    w.weaponModel = model;
    w.recoilRecoveryRate = 8.0f;  // back at rest a moment after the last shot
    // Of the five guns, the pistol, rifle and shotgun throw out shells; the rocket launcher and
    // the laser do not.
    w.spitShells = kind.type == game::WeaponType::Raycast;
    w.makeBulletHoles = false;  // the city has no bullet-hole pools
    w.showCrosshair = true;
    w.crosshairTexture = std::make_shared<game::Weapon::Texture>(game::Weapon::Texture{"crosshair", 16, 16});
    w.fireSound = sound(std::string(kind.name) + "_fire");
    w.reloadSound = sound(std::string(kind.name) + "_reload");
    w.dryFireSound = sound("dry_fire");
    if (kind.type == game::WeaponType::Projectile) {
        w.projectile = *fx.rocket;
        w.spitShells = false;
    }
    // Set for the laser alone; the other guns keep the component's default.
    if (kind.type == game::WeaponType::Beam) w.maxBeamHeat = 2.0f;
    return w;
}

// Hands back the button so that the caller can attach its own click action. The object takes its
// place in the layout from the parent it is given.
engine::Button& hud_button(EngineServices& e, GameObject& parent, const char* name) {
    GameObject& o = e.create(name, &parent);
    o.add_component<engine::Image>();
    return o.add_component<engine::Button>();
}

}  // namespace

// ---------------------------------------------------------------- people

game::Die& make_person(EngineServices& e, GameObject& npc, Vec3 at, GameObject* waypoint, bool traffic) {
    // `npc` may be a live object or a template: the setup is the same for both. Components are
    // added before the ones that refer to them, which is why Die, with references to nearly all of
    // them, comes last.
    npc.set_tag("Human");
    npc.set_position(at);
    auto& body = npc.add_component<engine::Rigidbody>();
    body.mass = 70.0f;
    auto& anim = npc.add_component<engine::Animator>();
    auto& capsule = npc.add_component<engine::CapsuleCollider>();
    // The person's origin is at the feet, on the ground, so the capsule's centre is raised by 1 m.
    capsule.center = Vec3(0.0f, 1.0f, 0.0f);
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    auto& nav = npc.add_component<engine::NavMeshAgent>();
    nav.speed = 1.5f;
    auto& tps = npc.add_component<pkg::ThirdPersonCharacter>();
    tps.animator = anim;
    auto& control = npc.add_component<pkg::AiCharacterControl>();
    control.agent = nav;
    control.character = tps;
    // A null waypoint is allowed and leaves the walker with no target.
    if (waypoint) control.target = *waypoint;
    auto& sound = npc.add_component<engine::AudioSource>();
    // The local variable `sound` hides the function of that name, so the call has to be qualified.
    sound.clip = scenes::sound("death_scream");

    GameObject& mesh = e.create("Body", &npc);
    auto& renderer = mesh.add_component<engine::Renderer>();
    renderer.kind = engine::RendererKind::SkinnedMesh;
    GameObject& blood = e.create("Blood", &npc);
    blood.add_component<engine::ParticleSystem>();
    blood.add_component<engine::Renderer>().kind = engine::RendererKind::Particle;
    // Starts switched off; Die holds the reference through which it can be shown.
    blood.set_active(false);

    auto& remover = npc.add_component<game::DestroyGameObject>();
    remover.myRoot = npc;
    remover.myBody = renderer;
    // Follows the `traffic` argument, so a person made outside the city traffic is not marked as
    // one of its walkers.
    remover.human = traffic;

    auto& die = npc.add_component<game::Die>();
    die.rgbd = body;
    die.anim = anim;
    die.colider = capsule;
    die.nav = nav;
    die.controller = control;
    die.tps = tps;
    die.destroy = remover;
    die.sound = sound;
    die.Blood = blood;
    // The cash lies beside the body; the player's cash trigger pays it out.
    const Vec3 cash_offsets[] = {{0.6f, 0.2f, 0.3f}, {-0.5f, 0.2f, -0.4f}};
    for (const Vec3& offset : cash_offsets) {
        GameObject& cash = e.create("Money", &npc);
        cash.set_tag("Money");
        // The offset is local, so the cash is found beside the body wherever the walker has got to
        // by then.
        cash.set_local_position(offset);
        auto& volume = cash.add_component<engine::SphereCollider>();
        volume.is_trigger = true;
        // Trigger volumes sit on the layer shots pass through.
        cash.set_layer(engine::kIgnoreRaycastLayer);
        volume.radius = 0.4f;
        cash.add_component<engine::Renderer>();
        // Inactive while the person lives, so the cash can't be collected early. Die keeps both
        // pieces in its Money list.
        cash.set_active(false);
        die.Money.emplace_back(cash);
    }
    return die;
}

namespace {

// ---------------------------------------------------------------- vehicles

game::Destroy& make_traffic_vehicle(EngineServices& e, GameObject& v, Vec3 at, float heading, bool bike) {
    // Builds a car or a bike on `v`, live object or template. The shared parts come first, then
    // the controller and component pair for the kind, and last the children placed to fit the
    // body.
    v.set_tag("Car");
    v.set_position(at);
    v.set_euler_angles(Vec3(0.0f, heading, 0.0f));
    auto& body = v.add_component<engine::Rigidbody>();
    body.mass = bike ? 200.0f : 1200.0f;
    auto& box = v.add_component<engine::BoxCollider>();
    box.size = bike ? Vec3(0.8f, 1.2f, 2.0f) : Vec3(2.0f, 1.5f, 4.5f);
    auto& renderer = v.add_component<engine::Renderer>();
    auto& engine_sound = v.add_component<engine::AudioSource>();
    engine_sound.clip = sound(bike ? "bike_engine" : "car_engine");
    auto& blast = v.add_component<engine::AudioSource>();
    // The second AudioSource on the same object. Looking one up by type could not tell engine from
    // blast, so each is passed on by its own reference.
    blast.clip = sound("explosion");

    auto& drive = v.add_component<pkg::TrafficAiVehicle>();
    drive.body = body;
    drive.forward_speed = bike ? 9.0f : 7.0f;

    auto& remover = v.add_component<game::DestroyGameObject>();
    remover.myRoot = v;
    remover.myBody = renderer;
    remover.vehicle = true;

    auto& d = v.add_component<game::Destroy>();
    d.rdg = body;
    d.vehichal = drive;
    d.destroy = remover;
    d.colider = box;
    d.blast = blast;
    d.isBike = bike;
    // BikeComponents converts to CarComponents, so the engine sound, body and lights can be filled
    // in once below for either kind.
    pkg::CarComponents* parts = nullptr;
    if (bike) {
        auto& control = v.add_component<pkg::BikeController>();
        control.body = body;
        auto& bike_parts = v.add_component<pkg::BikeComponents>();
        // Only the pair for this kind is filled: bikes set bikeControler and bikeComponents, cars
        // set control and carcomp. isBike tells which pair is valid.
        d.bikeControler = control;
        d.bikeComponents = bike_parts;
        parts = &bike_parts;
    } else {
        auto& control = v.add_component<pkg::CarController>();
        control.body = body;
        auto& car_parts = v.add_component<pkg::CarComponents>();
        d.control = control;
        d.carcomp = car_parts;
        parts = &car_parts;
    }
    parts->engine_sound = engine_sound;
    parts->body = body;
    GameObject& light = e.create("Headlights", &v);
    // Half the box length puts the lights at the front face: z = 2.25 on a car and 1.0 on a bike.
    light.set_local_position(Vec3(0.0f, 0.4f, box.size.get().z * 0.5f));
    parts->lights = {engine::Ref<GameObject>(light)};

    for (int i = 0; i < 2; ++i) {
        GameObject& fx = e.create("Explosion" + std::to_string(i), &v);
        // One blast a metre ahead of the middle and one a metre behind.
        fx.set_local_position(Vec3(0.0f, 0.5f, i == 0 ? 1.0f : -1.0f));
        d.Explosion.emplace_back(fx.add_component<engine::ParticleSystem>());
    }
    const int doors = bike ? 0 : 4;
    for (int i = 0; i < doors; ++i) {
        GameObject& door = e.create("Door" + std::to_string(i), &v);
        // Even doors are on the left and odd ones on the right; the first two are the front pair.
        // Door 2 therefore lies at (-1, 0.2, -0.6), rear left. Bikes have none.
        door.set_local_position(Vec3(i % 2 == 0 ? -1.0f : 1.0f, 0.2f, i < 2 ? 0.8f : -0.6f));
        door.add_component<engine::Renderer>();
        d.Doors.emplace_back(door);
    }
    return d;
}

}  // namespace

// Needs the manager, player, canvas, player_controls, gun_select_panel, traffic and city of
// `objects` to be set already, since they are used without a check. The city's plan must be final
// too, as the extra traffic is counted from it.
CombatObjects add_combat_content(EngineServices& e, const GameplayObjects& objects) {
    CombatObjects out;
    game::GameManager& gm = *objects.manager;
    GameObject& player = *objects.player;
    const Effects fx = effect_templates(e);

    // ---- the inventory and its pools
    GameObject& inventory_object = e.create("WeaponHandler");
    auto& inventory = inventory_object.add_component<game::WeaponHandler>();
    gm.gameManager_Weapon_Handler = inventory;
    out.inventory = &inventory;
    GameObject& pools = e.create("ParnetForShooting");
    inventory.ParnetForShooting = pools;
    // The same templates that make_gun gives to the guns, so the inventory's pools and the guns
    // agree on what a shell, flash or hit looks like.
    inventory.weapon_Shell = *fx.shell;
    inventory.muzzleEffects = *fx.muzzle;
    inventory.hitEffects = *fx.hit;
    out.pools_parent = &pools;
    out.shell = fx.shell;
    out.muzzle_flash = fx.muzzle;
    out.hit_effect = fx.hit;

    // ---- the guns, their icons and their pickups; the scene opens on gun 0
    GameObject& canvas = *objects.canvas;
    GameObject& icons = e.create("WeaponIcons", &canvas);
    icons.set_layer(e.layers().index("UI"));
    // The gun, icon, lock and pickup lists all grow once per pass, so index i means the same gun
    // in each. Adding to one list alone would pair guns with the wrong icon or lock.
    for (std::size_t i = 0; i < std::size(kGuns); ++i) {
        const bool first = i == 0;
        game::Weapon& gun = make_gun(e, player, kGuns[i], fx);
        gun.game_object().set_active(first);
        out.guns.push_back(&gun);
        inventory.weapon_Weapons.emplace_back(gun);

        GameObject& icon = e.create(std::string(kGuns[i].name) + "Icon", &icons);
        icon.add_component<engine::Image>().sprite = {std::string("icon_") + kGuns[i].name};
        icon.set_active(first);
        out.icons.push_back(&icon);
        inventory.weapon_Icon.emplace_back(icon);
        // Gives false for the pistol and true for the four others.
        inventory.IsLocked.push_back(!first);

        GameObject& pickup = e.create(std::string("GunPickup_") + kGuns[i].name);
        // kPickupSpots is indexed by gun, so a gun added to kGuns needs a spot there as well, or
        // this reads past the end.
        pickup.set_position(kPickupSpots[i]);
        auto& volume = pickup.add_component<engine::BoxCollider>();
        volume.is_trigger = true;
        // Trigger volumes sit on the layer shots pass through.
        pickup.set_layer(engine::kIgnoreRaycastLayer);
        volume.size = Vec3(3.0f, 2.0f, 3.0f);
        GameObject& model = e.create("Model", &pickup);
        model.add_component<engine::Renderer>();
        out.gun_pickups.push_back(&pickup);
        gm.GunTriggers.emplace_back(pickup);
    }

    // The HUD's weapon switch and the prompt's rewarded unlock.
    const engine::Ref<game::WeaponHandler> handler(inventory);
    // The lambdas capture the reference by value, because clicks come long after this function and
    // its locals are gone.
    hud_button(e, *objects.player_controls, "NextWeapon").on_click.add_persistent_listener([handler] {
        handler->Next_Weapon();
    });
    hud_button(e, *objects.player_controls, "PreviousWeapon").on_click.add_persistent_listener([handler] {
        handler->Previous_Weapon();
    });
    engine::Button& unlock = hud_button(e, *objects.gun_select_panel, "WatchAdForGun");
    unlock.on_click.add_persistent_listener([handler] { handler->RewardWapon(); });
    inventory.unlockButton = unlock;
    out.unlock_button = &unlock;

    // ---- the player character fires the selected gun and can fall to death
    if (!player.get_component<engine::Rigidbody>()) player.add_component<engine::Rigidbody>().mass = 75.0f;
    // Added after the body check above, so the character finds a Rigidbody on the player whether
    // or not the player came with one.
    auto& character = player.add_component<pkg::PlayerCharacter>();
    game::LinkPlayerCharacter(character);
    out.player_character = &character;

    // ---- city traffic: present in normal play only (its parent is the
    // manager's `cartot`, switched on at a normal start)
    GameObject& city = *objects.traffic;
    // `city` here is the parent object of the traffic, not the City in objects.city, whose plan is
    // read further down.
    GameObject& controller_object = e.create("TrafficController", &city);
    auto& traffic = controller_object.add_component<pkg::TrafficAiController>();
    traffic.player = player;
    traffic.spawn_interval = 4.0f;
    out.traffic = &traffic;

    const Vec3 waypoints[] = {
        {25.0f, 0.0f, -25.0f}, {-25.0f, 0.0f, -25.0f}, {-25.0f, 0.0f, 25.0f}, {25.0f, 0.0f, 25.0f}};
    std::vector<GameObject*> marks;
    for (std::size_t i = 0; i < std::size(waypoints); ++i) {
        GameObject& mark = e.create("Waypoint" + std::to_string(i), &city);
        mark.set_position(waypoints[i]);
        marks.push_back(&mark);
        // Each mark does double duty: a spawn point for the controller and a target for walkers.
        traffic.spawn_points.emplace_back(mark);
    }
    const Vec3 walkers[] = {{8.0f, 0.0f, -15.0f}, {-12.0f, 0.0f, -8.0f}, {20.0f, 0.0f, 14.0f}, {-6.0f, 0.0f, 22.0f}};
    for (std::size_t i = 0; i < std::size(walkers); ++i) {
        // Walker i heads for mark i + 1, and walker 3 wraps round to mark 0.
        auto& die = make_person(e, e.create("Pedestrian", &city), walkers[i], marks[(i + 1) % marks.size()], true);
        out.npcs.push_back(&die);
    }
    struct Lane {
        const char* name;
        Vec3 at;
        float heading;
        bool bike;
    };
    const Lane lanes[] = {
        {"TrafficCar0", {0.0f, 0.75f, -40.0f}, 90.0f, false},
        {"TrafficCar1", {40.0f, 0.75f, 0.0f}, 0.0f, false},
        {"TrafficBike0", {-40.0f, 0.6f, 10.0f}, 180.0f, true},
    };
    for (const Lane& lane : lanes)
        out.vehicles.push_back(&make_traffic_vehicle(e, e.create(lane.name, &city), lane.at, lane.heading, lane.bike));
    const CityPlan& plan = objects.city->plan;
    // Extras must come after the scene's own people and cars, because adopt_city_traffic finds
    // them by counting back from the end of each list. They are all made at the origin and stay
    // stacked there until it spreads them out.
    for (int i = 0; i < plan.more_people; ++i)
        out.npcs.push_back(&make_person(e, e.create("Pedestrian", &city), Vec3(0.0f), marks[0], true));
    for (int i = 0; i < plan.more_cars; ++i)
        out.vehicles.push_back(
            &make_traffic_vehicle(e, e.create("TrafficCar", &city), Vec3(0.0f, 0.75f, 0.0f), 0.0f, false));
    // Counted once the extras are in, so the limits equal the starting crowd: 4 people and 3
    // vehicles with the default plan, 14 people if more_people is 10.
    traffic.live_npcs = static_cast<int>(out.npcs.size());
    traffic.live_vehicles = static_cast<int>(out.vehicles.size());
    traffic.max_npcs = traffic.live_npcs;
    traffic.max_vehicles = traffic.live_vehicles;

    // Replacements for removed traffic come from templates of the same make;
    // new walkers head for the first waypoint.
    GameObject& walker_template = e.create_template("Pedestrian");
    // Made after the counts and not added to `out`, so templates are never taken for live traffic.
    make_person(e, walker_template, Vec3(0.0f), marks[0], true);
    GameObject& car_template = e.create_template("TrafficCar");
    make_traffic_vehicle(e, car_template, Vec3(0.0f, 0.75f, 0.0f), 0.0f, false);
    traffic.npc_templates = {engine::Ref<GameObject>(walker_template)};
    // The single vehicle template is a car, so a replacement for the bike is a car too.
    traffic.vehicle_templates = {engine::Ref<GameObject>(car_template)};

    return out;
}

}  // namespace scenes
