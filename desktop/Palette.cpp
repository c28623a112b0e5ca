/*
 * Sorts scene objects into fixed categories by tag, then name, then children, the first match
 * winning. Results refer to the shared palette constants, so they can be compared by address.
 */
#include "desktop/Palette.hpp"

#include "engine/Object.hpp"

namespace desktop {

const Category* category_of_tag(std::string_view tag) {
    using namespace palette;
    struct Entry {
        std::string_view tag;
        const Category* category;
    };
    static constexpr Entry kTags[] = {
        {"Player", &kPlayer},         {"Human", &kPeople},       {"Car", &kCar},
        {"Vehicle", &kVehicle},       {"Cash", &kMoney},         {"Money", &kMoney},
        {"CheckPoint", &kCheckpoint}, {"Finish", &kFinish},      {"Limit", &kLimit},
        {"Pickup", &kPickup},         {"Building", &kBuilding},  {"Water", &kWater},
        {"HandleTrigger", &kEntry},   {"RewardedLock", &kEntry},
    };
    // The match is exact and case-sensitive.
    for (const Entry& e : kTags)
        if (e.tag == tag) return e.category;
    return nullptr;
}

const Category& category_of(const engine::GameObject& object) {
    // An unknown tag doesn't stop the climb. Tags come before names, so an untagged "Pickup" under
    // a "Car" counts as a car.
    for (const engine::GameObject* o = &object; o; o = o->parent())
        if (const Category* c = category_of_tag(o->tag())) return *c;
    if (object.name().find("Pickup") != std::string::npos) return palette::kPickup;
    // Something the player can get into is a vehicle, tagged or not.
    for (const engine::GameObject* c : object.children())
        if (category_of_tag(c->tag()) == &palette::kEntry) return palette::kVehicle;
    return palette::kOther;
}

}  // namespace desktop
