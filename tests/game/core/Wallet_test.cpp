/*
 * Checks that each money operation leaves the stored balance, the manager's copy and the label
 * equal. The fixture stores an opening balance, builds the scene and runs one frame before an
 * operation is called. The cases cover signed amounts, a store changed behind the manager's back,
 * the tank purchase on both sides of its price, and the limits of the 32-bit range.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "game/core/GameManagerFixture.hpp"

namespace {

namespace Keys = game::Keys;
using testing_support::ManagerScene;

// The test framework makes a new fixture for each test, so no balance carries over.
struct Wallet : testing::Test {
    ManagerScene s;
    void start_with(std::int32_t balance) {
        s.store().set_int(Keys::TotalMoney, balance);
        s.build();
        s.w.step();
    }
    std::int32_t stored() { return s.store().get_int(Keys::TotalMoney); }
    // Checks all three places together, so an operation that updates only one or two of them
    // fails.
    void expect_balance(std::int32_t v) {
        EXPECT_EQ(stored(), v);
        EXPECT_EQ(s.gm->gameManager_MoneyAmount, v);
        EXPECT_EQ(s.money->text, std::to_string(v));
    }
};

TEST_F(Wallet, PickupsGrantsAndDeductionsKeepStoreMemoryAndTextEqual) {
    start_with(40);
    s.gm->GameManager_Add_Money(10);
    expect_balance(50);
    s.gm->GameManager_Add_Money(100);
    expect_balance(150);

    using GM = game::GameManager;
    // Lambdas without captures convert to plain function pointers, which lets one table drive
    // different methods. The rows build on each other: 150 + 1000 = 1150, then 1150 - 200 = 950,
    // so reordering them changes the expected values.
    const struct {
        void (*op)(GM&, int);
        int amount;
        std::int32_t after;
    } steps[] = {
        {[](GM& m, int a) { m.AddMoney(a); }, 1000, 1150},
        {[](GM& m, int a) { m.AddMoney(a); }, -200, 950},  // a negative grant lowers the balance
        {[](GM& m, int a) { m.AdCoins(a); }, 50, 1000},
        {[](GM& m, int a) { m.DeductCoins(a); }, 300, 700},
        {[](GM& m, int a) { m.DeductCoins(a); }, -300, 1000},  // a negative deduction raises it
        {[](GM& m, int a) { m.DeductCoins(a); }, 1250, -250},  // the deduction does not look at the balance
    };
    for (const auto& st : steps) {
        st.op(*s.gm, st.amount);
        expect_balance(st.after);
    }
}

TEST_F(Wallet, GrantsAddToTheStoredBalanceNotTheShownOne) {
    start_with(10);
    s.store().set_int(Keys::TotalMoney, 500);  // written elsewhere meanwhile
    s.gm->AddMoney(1);
    expect_balance(501);
}

TEST_F(Wallet, TankPurchaseWithExactlyThePrice) {
    // A balance equal to the price is enough: 300 - 300 leaves 0 and the tank is unlocked.
    start_with(300);
    s.unlock->set_active(true);
    s.gm->Deduct_Money(300);
    expect_balance(0);
    EXPECT_EQ(s.store().get_int(Keys::rewardtank), 1);
    EXPECT_EQ(s.tank_handle->tag(), "HandleTrigger");
    EXPECT_FALSE(s.unlock->active_self());
    EXPECT_FALSE(s.no_money->active_self());
}

TEST_F(Wallet, TankPurchaseOneCoinShortChangesNothing) {
    start_with(299);
    s.unlock->set_active(true);
    s.gm->Deduct_Money(300);
    expect_balance(299);
    EXPECT_EQ(s.store().get_int(Keys::rewardtank), 0);
    EXPECT_EQ(s.tank_handle->tag(), "RewardedLock");
    EXPECT_TRUE(s.no_money->active_self());
    EXPECT_FALSE(s.unlock->active_self()) << "the unlock prompt closes either way";
}

TEST_F(Wallet, TankPurchaseWithoutTheInputBridgeIsAnErrorLineNotACrash) {
    // The balance covers the price, so its staying at 1000 shows that nothing is taken when the
    // bridge is missing.
    start_with(1000);
    s.w->destroy(s.control->game_object());
    s.w.step();
    ASSERT_EQ(game::GameControl::manager, nullptr);
    engine::Engine& e = s.w.engine();
    e.guarded("button click", nullptr, [&] { s.gm->Deduct_Money(300); });
    EXPECT_TRUE(s.w.logged_error("GameControl.manager is not set"));
    expect_balance(1000);
}

TEST_F(Wallet, BalanceStopsAtTheEndsOfItsRangeInsteadOfWrapping) {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    start_with(kMax - 5);
    // Five below the top plus 100 would overflow 32 bits; the balance has to stop at the maximum.
    s.gm->GameManager_Add_Money(100);
    expect_balance(kMax);
    s.gm->AddMoney(10);
    expect_balance(kMax);
    s.store().set_int(Keys::TotalMoney, kMin + 5);
    s.gm->DeductCoins(100);
    expect_balance(kMin);
    // With -1 stored, -1 + 2147483648 = 2147483647 just fits, although 2147483648 alone does not
    // fit in 32 bits.
    s.store().set_int(Keys::TotalMoney, -1);
    s.gm->DeductCoins(kMin);  // minus the most negative amount: exactly the top of the range
    expect_balance(kMax);
}

}  // namespace
