#include "game/combat/Die.hpp"

#include "engine/EngineServices.hpp"
#include "game/core/GameManager.hpp"
#include "game/tutorial/LearningMode.hpp"

namespace game {

Die* Die::instance = nullptr;

Die::~Die() {
    if (instance == this) instance = nullptr;
}

void Die::awake() { instance = this; }

void Die::start() { currentHealth = maxHealth; }

void Die::on_destroy() {
    if (instance == this) instance = nullptr;
}

void Die::on_message(std::string_view name, std::optional<float> /*arg*/) {
    if (name == pkg::AiCharacterControl::kDeathMessage) Death();
}

void Die::DecreaseHealth(float amount) {
    currentHealth -= amount;
    if (currentHealth <= maxHealth) {
        nav->speed = 1.25f;
        tps->move_speed_multiplier = 1.75f;
    }
    if (currentHealth <= 0.0f) Death();
}

namespace {
// The tutorial controller comes and goes with the tutorial; a death in a
// tutorial run without one loses only the hand-off, not the death itself.
LearningMode* Tutorial(engine::EngineServices& e) {
    if (auto* t = LearningMode::Instance) return t;
    e.log().error("Die: the tutorial is running but no tutorial controller is present");
    return nullptr;
}
}  // namespace

void Die::Death() {
    rgbd->freeze_all = true;
    anim->set_bool("Die", true);
    sound->play();
    colider->set_enabled(false);
    if (!taskpersons) nav->stop();
    controller->set_enabled(false);
    tps->set_enabled(false);
    if (GameManager::Instance && GameManager::Instance->isTot) {
        isdie = true;
        // A tutorial without its fade loses the fade, not the death.
        if (auto* t = Tutorial(engine()))
            engine().guarded("Die: tutorial fade", this, [t] { t->fade->set_active(true); });
        destroy->Die();
    } else {
        isdie = false;
    }
    start_coroutine(DeathRoutine());
}

engine::Routine Die::DeathRoutine() {
    co_await engine::wait_seconds(2.0);
    Blood->set_active(true);
    for (auto& m : Money) m->set_active(true);
    co_await engine::wait_seconds(2.0);
    destroy->Die();
    if (isdie)
        if (auto* t = Tutorial(engine())) t->Task2();
    if (cutScen) task2->set_active(true);
}

}  // namespace game
