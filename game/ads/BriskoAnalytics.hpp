#pragma once

#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"
#include "game/ads/ScreenAnalytics.hpp"
#include "sdk/Analytics.hpp"

namespace sdk {
class Services;
}

namespace game {

// Starts the analytics service and its push messages when the device is
// online and the service's dependencies are in order, then tells the ad
// facade that analytics is ready. Offers the game's analytics events; each
// is dropped, not queued, until the start-up has ended. Its log lines also
// go to `logText`, which keeps only the newest whole lines that fit.
class BriskoAnalytics : public engine::Behaviour, public ScreenAnalytics {
public:
    BriskoAnalytics() = default;
    BriskoAnalytics(const BriskoAnalytics&) = default;
    BriskoAnalytics& operator=(const BriskoAnalytics&) = delete;

    std::string deviceId;
    glm::vec2 controlsScrollViewVector{0.0f, 0.0f};
    glm::vec2 scrollViewVector{0.0f, 0.0f};
    std::string logText;
    static constexpr int kMaxLogSize = 16382;
    sdk::DependencyStatus dependencyStatus = sdk::DependencyStatus::UnavailableOther;
    bool firebaseInitialized = false;
    bool isFirebaseInitialized = false;
    std::string topic = "TestTopic";
    // The simulated analytics service.
    engine::Ref<sdk::Services> Sdk{"Sdk"};

    void awake() override;
    void start() override;
    void on_destroy() override;

    // ---- screen events (the template menu's screens)
    void Splash_Screen_Event() { LogScreen("Splash_Screen"); }
    void Main_Menu_Screen_Event() { LogScreen("Main_Menu_Screen"); }
    void Garage_Screen_Event() { LogScreen("Garage_Screen"); }
    void Caharcter_Selection_Screen_Event() { LogScreen("Caharcter_Selection_Screen"); }
    void Setting_Screen_Event() { LogScreen("Setting_Screen"); }
    void Exit_Screen_Event() { LogScreen("Exit_Screen"); }
    void Shop_Screen_Event() { LogScreen("Shop_Screen"); }
    void LevelSelection_Screen_Event() { LogScreen("LevelSelection_Screen"); }
    void GamePasued_Screen_Event() { LogScreen("GamePasued_Screen"); }
    void Gameplay_Screen_Event() { LogScreen("Gameplay_Screen"); }
    void GameFailed_Screen_Event() { LogScreen("GameFailed_Screen"); }
    void GameComplete_Screen_Event() { LogScreen("GameComplete_Screen"); }
    void Mode_Screen_Event() { LogScreen("Mode_Screen"); }
    void Weather_Screen_Event() { LogScreen("Weather_Screen"); }
    void Enviorment_Screen_Event() { LogScreen("Enviorment_Screen"); }
    void Difficulity_Screen_Event() { LogScreen("Difficulity_Screen"); }
    void Loading_Screen_Event() { LogScreen("Loading_Screen"); }
    void Carrer_Modes_Event() { LogScreen("Carrer_Mode"); }
    void Cargo_Modes_Event() { LogScreen("Cargo_Mode"); }
    // One of the screen events above by its event name, for scene objects that report their screen.
    void LogScreen(std::string_view eventName);
    void Log_Screen_Event(const std::string& event_name) override { LogScreen(event_name); }

    // ---- level, score and mode events
    void LevelNumber_Event(int levelnumber);
    void Score_Event(int score);
    // "Level" + (LevelNumber + 1) + "Start" / "End".
    void Modes_Start_Level_Event(int LevelNumber);
    void Modes_End_Level_Event(int LevelNumber);

    // ---- for scene bindings
    void AnalyticsLogin();
    void AnalyticsProgress();
    void AnalyticsLevelUp();
    void ResetAnalyticsData();
    void DisplayAnalyticsInstanceId();
    void ToggleTokenOnInit();
    void GetTokenAsync();
    void DeleteTokenAsync();
    void SubscribeTopic();
    void UnsubscribeTopic();

    // Writes a line to the engine log and to `logText`.
    void DebugLog(std::string_view line);
    // Reports how an asynchronous task of the push service ended, under `operation`.
    bool LogTaskCompletion(const sdk::TaskResult& task, std::string_view operation);

private:
    void StartAnalytics();
    void OnMessageReceived(const sdk::PushMessage& message);
    void OnTokenReceived(const std::string& token);
    void LogLevelEvent(int LevelNumber, const char* suffix);

    int message_handler_ = 0;
    int token_handler_ = 0;
    bool token_on_init_ = true;
};

}  // namespace game
