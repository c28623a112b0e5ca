#include "game/frontend/ToolKit_Splash.hpp"

#include <string>

#include "engine/EngineServices.hpp"
#include "engine/Store.hpp"
#include "game/core/Keys.hpp"
#include "game/frontend/PostBootRoute.hpp"

namespace game {

void ToolKit_Splash::start() {
    // Nothing past the privacy policy goes on before it is accepted: neither
    // the consent questions (whose bar would submit them unanswered) nor the
    // splash's route (which would replace the unanswered dialog).
    if (engine().store().get_int(Keys::PrivacyPolicyAccepted) == 1) {
        Route();
        return;
    }
    privacyPolicy->set_active(false);
    splashScreen->set_active(false);
    start_coroutine(AfterPrivacyPolicy());
}

engine::Routine ToolKit_Splash::AfterPrivacyPolicy() {
    // Decline quits, so only Accept ends this wait.
    while (engine().store().get_int(Keys::PrivacyPolicyAccepted) != 1) co_await engine::end_of_frame();
    Route();
}

void ToolKit_Splash::Route() {
    if (engine().store().get_int(Keys::concent) != 0) {
        privacyPolicy->set_active(false);
        splashScreen->set_active(true);
        start_coroutine(loadingBar(splash_Wait_Timer));
    } else {
        privacyPolicy->set_active(true);
        splashScreen->set_active(false);
    }
}

engine::Routine ToolKit_Splash::loadingBar(float waitTime) {
    // A negative or undefined wait would never enter the filling loop and so
    // start over without ever yielding the frame: fill at once instead.
    if (!(waitTime >= 0.0f)) {
        engine().log().error("ToolKit_Splash: splash_Wait_Timer " + std::to_string(waitTime) +
                             " is not a time; the bar fills at once");
        waitTime = 0.0f;
    }
    if (progressBar->fill_amount() > 0.99f) co_return;
    for (;;) {
        float elapsed = 0.0f;
        while (elapsed <= waitTime) {
            elapsed += engine().time().delta_time();
            progressBar->set_fill_amount(waitTime > 0.0f ? elapsed / waitTime : 1.0f);
            co_await engine::end_of_frame();
        }
        if (progressBar->fill_amount() >= 0.98f) PostBootRoute(engine());
        if (progressBar->fill_amount() > 0.99f) co_return;
    }
}

}  // namespace game
