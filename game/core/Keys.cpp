#include "game/core/Keys.hpp"

namespace game::Keys {

namespace {
// The index in plain decimal, no separator and no leading zeros.
std::string indexed(std::string_view prefix, int index) {
    std::string key(prefix);
    key += std::to_string(index);
    return key;
}
}  // namespace

std::string waponsid(int index) { return indexed(WeaponPrefix, index); }
std::string Currentcharactor(int index) { return indexed(CharacterPrefix, index); }

}  // namespace game::Keys
