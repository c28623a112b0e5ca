/*
 * Pins the exact text of the indexed store keys, since a saved value is found again only under the
 * same string.
 */
#include <gtest/gtest.h>

#include "game/core/Keys.hpp"
#include "support/World.hpp"

namespace {

TEST(ProgressKeys, IndexedKeysAreThePrefixAndThePlainDecimalIndex) {
    EXPECT_EQ(game::Keys::waponsid(0), "waponsid0");
    EXPECT_EQ(game::Keys::waponsid(3), "waponsid3");
    EXPECT_EQ(game::Keys::waponsid(10), "waponsid10");
    EXPECT_EQ(game::Keys::Currentcharactor(0), "Currentcharactor0");
    EXPECT_EQ(game::Keys::Currentcharactor(12), "Currentcharactor12");
}

TEST(ProgressKeys, WeaponOneAndWeaponTenAreStoredApart) {
    testing_support::World w;
    // "waponsid1" is also the beginning of "waponsid10", so owning weapon 1 must not unlock weapon
    // 10.
    w.store().set_int(game::Keys::waponsid(1), 1);
    EXPECT_EQ(w.store().get_int(game::Keys::waponsid(10)), 0);
    EXPECT_EQ(w.store().get_int(game::Keys::waponsid(1)), 1);
}

}  // namespace
