/*
 * Add and subtract share one clamped write, which keeps the store and both fields in step. They
 * build on the field, not on the store, so start must have loaded the total first.
 */
#include "game/frontend/Toolkit_Score.hpp"

#include <limits>

#include "engine/EngineServices.hpp"
#include "engine/Store.hpp"
#include "game/core/Keys.hpp"

namespace game {

Toolkit_Score* Toolkit_Score::Instance = nullptr;

Toolkit_Score::~Toolkit_Score() {
    // A newer score may have taken Instance over, and that one must stay.
    if (Instance == this) Instance = nullptr;
}

void Toolkit_Score::awake() { Instance = this; }

void Toolkit_Score::on_destroy() {
    if (Instance == this) Instance = nullptr;
}

void Toolkit_Score::start() { toolKit_Total_Score = engine().store().get_int(Keys::TotalScore); }

// Widened before the sum, so it cannot overflow: 2147483647 plus 1 reaches Store as 2147483648 and
// is held at 2147483647.
void Toolkit_Score::Toolkit_Score_Add_Score(int Score) { Store(std::int64_t{toolKit_Total_Score} + Score); }

void Toolkit_Score::Toolkit_Score_Sub_Score(int Score) { Store(std::int64_t{toolKit_Total_Score} - Score); }

// The total is a 32-bit integer: past its range it stays at the edge rather than wrap to the other sign.
void Toolkit_Score::Store(std::int64_t total) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    currentScore = static_cast<std::int32_t>(total < lo ? lo : (total > hi ? hi : total));
    engine().store().set_int(Keys::TotalScore, currentScore);
    toolKit_Total_Score = engine().store().get_int(Keys::TotalScore);
}

}  // namespace game
