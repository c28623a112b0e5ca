/*
 * Brings up analytics and push messaging, then turns game moments into analytics events while
 * keeping a size-limited text log of its own. Control runs from start through an asynchronous
 * dependency check to StartAnalytics, which registers the push handlers and then sets
 * isFirebaseInitialized. The event, token and topic methods return at once until that flag is set,
 * so callers may use them at any time. SDK callbacks hold a Ref and test it first, because they
 * may arrive after the behaviour is gone. Their outcomes pass through DebugLog, which writes to
 * both the engine log and logText.
 */
#include "game/ads/BriskoAnalytics.hpp"

#include <string>

#include "engine/EngineServices.hpp"
#include "game/ads/AdManager.hpp"
#include "sdk/Services.hpp"

namespace game {

// Taken here so that the id is in place before start can lead to StartAnalytics, which passes it
// to set_user_id.
void BriskoAnalytics::awake() { deviceId = engine().device().unique_id; }

void BriskoAnalytics::start() {
    // Offline now means analytics stays off for the run.
    if (engine().device().reachability == engine::Reachability::NotReachable) return;
    // The status is stored whatever the outcome, but only Available goes on to StartAnalytics.
    // After any other status isFirebaseInitialized is not set from here, so the event methods keep
    // returning early.
    Sdk->analytics.check_and_fix_dependencies(
        [self = engine::Ref<BriskoAnalytics>(this)](sdk::DependencyStatus status) {
            auto* a = self.try_get();
            if (!a) return;
            a->dependencyStatus = status;
            if (status == sdk::DependencyStatus::Available) {
                a->StartAnalytics();
            } else {
                a->engine().log().error(std::string("Could not resolve all analytics dependencies: ") +
                                        sdk::dependency_status_name(status));
            }
        });
}

// Collection is switched on and the user's properties are set before isFirebaseInitialized opens
// the event methods, so events sent through them follow that set-up.
void BriskoAnalytics::StartAnalytics() {
    sdk::Analytics& analytics = Sdk->analytics;
    DebugLog("Enabling data collection.");
    analytics.set_collection_enabled(true);
    DebugLog("Set user properties.");
    analytics.set_user_property(sdk::kUserPropertySignUpMethod, "device");
    analytics.set_user_id(deviceId);
    analytics.set_session_timeout(30 * 60);
    firebaseInitialized = true;

    const engine::Ref<BriskoAnalytics> self(this);
    // The returned handle is kept because on_destroy needs it to remove this listener again.
    message_handler_ = analytics.message_received.add_listener([self](const sdk::PushMessage& m) {
        if (auto* a = self.try_get()) a->OnMessageReceived(m);
    });
    token_handler_ = analytics.add_token_handler([self](const std::string& token) {
        if (auto* a = self.try_get()) a->OnTokenReceived(token);
    });
    // The result arrives through the callback and is only logged. Nothing below waits for it, so a
    // cancelled or failed subscription does not hold back analytics events; the same goes for the
    // permission request.
    analytics.subscribe(topic, [self](const sdk::TaskResult& r) {
        if (auto* a = self.try_get()) a->LogTaskCompletion(r, "SubscribeAsync");
    });
    DebugLog("Push messaging initialized.");
    analytics.request_permission([self](const sdk::TaskResult& r) {
        if (auto* a = self.try_get()) a->LogTaskCompletion(r, "RequestPermissionAsync");
    });
    isFirebaseInitialized = true;
    AdManager::Require().firebaseLoaded = true;
}

void BriskoAnalytics::on_destroy() {
    // The services object may already be gone when this behaviour is destroyed, hence try_get;
    // there is then nothing left to unregister from.
    if (auto* services = Sdk.try_get()) {
        services->analytics.message_received.remove_listener(message_handler_);
        services->analytics.token_received.remove_listener(token_handler_);
    }
}

// ---------------------------------------------------------------- log

void BriskoAnalytics::DebugLog(std::string_view line) {
    engine().log().info(line);
    logText += line;
    logText += '\n';
    // Only whole lines go: the oldest first, until the rest fits.
    while (logText.size() > static_cast<std::size_t>(kMaxLogSize)) {
        // Suppose the limit were 10 and logText held "abc", "defgh" and "ij", each with its
        // newline: 4 + 6 + 3 = 13 characters. Dropping "abc" leaves 9, which fits. A single line
        // longer than the limit is itself dropped, leaving logText empty.
        const auto newline = logText.find('\n');
        // Without a newline nothing could be erased and the loop would never end.
        if (newline == std::string::npos) break;
        logText.erase(0, newline + 1);
    }
}

// Writes the outcome of an SDK task under the given operation name and returns true only for
// Completed. The callbacks in this file ignore the return value.
bool BriskoAnalytics::LogTaskCompletion(const sdk::TaskResult& task, std::string_view operation) {
    const std::string name(operation);
    switch (task.kind) {
        case sdk::TaskResult::Kind::Canceled: DebugLog(name + " canceled."); return false;
        case sdk::TaskResult::Kind::Faulted:
            DebugLog(name + " encounted an error.");
            // A faulted task may carry several errors, and each gets its own line; with an empty
            // list only the line above is written.
            for (const auto& e : task.errors) DebugLog("Error." + e.code_name + ": " + e.message);
            return false;
        case sdk::TaskResult::Kind::Completed: DebugLog(name + " completed"); return true;
    }
    // Reached only if kind holds a value outside the three cases, which then counts as not
    // completed.
    return false;
}

// ---------------------------------------------------------------- push handlers

void BriskoAnalytics::OnMessageReceived(const sdk::PushMessage& m) {
    DebugLog("Received a new message");
    // Each of these fields is optional and is dereferenced only when present, so an absent one
    // leaves no line.
    if (m.from) DebugLog("from: " + *m.from);
    if (m.title) DebugLog("title: " + *m.title);
    if (m.body) DebugLog("body: " + *m.body);
    if (m.link) DebugLog("link: " + *m.link);
    if (m.android_channel_id) DebugLog("android channel_id: " + *m.android_channel_id);
    if (!m.data.empty()) {
        DebugLog("data:");
        for (const auto& [key, value] : m.data) DebugLog("  " + key + ": " + value);
    }
}

// The token identifies this phone to the push service: it is never written out.
void BriskoAnalytics::OnTokenReceived(const std::string&) { DebugLog("Received Registration Token"); }

// ---------------------------------------------------------------- events

void BriskoAnalytics::LogScreen(std::string_view eventName) {
    if (!isFirebaseInitialized) return;
    Sdk->analytics.log_event(std::string(eventName));
}

void BriskoAnalytics::LevelNumber_Event(int levelnumber) {
    if (!isFirebaseInitialized) return;
    // The cast makes the value an explicit integer; parameters elsewhere in this file also carry a
    // double and a string.
    Sdk->analytics.log_event(sdk::kEventLevelUp, {{sdk::kParameterLevel, static_cast<long long>(levelnumber)}});
}

void BriskoAnalytics::Score_Event(int score) {
    if (!isFirebaseInitialized) return;
    Sdk->analytics.log_event(sdk::kEventPostScore, {{sdk::kParameterScore, static_cast<long long>(score)}});
}

void BriskoAnalytics::LogLevelEvent(int LevelNumber, const char* suffix) {
    if (!isFirebaseInitialized) return;
    // Level numbers come in counted from zero and are reported from one: 0 with "Start" becomes
    // "Level1Start". Widening before adding 1 keeps the largest int from overflowing.
    const std::string name = "Level" + std::to_string(static_cast<long long>(LevelNumber) + 1) + suffix;
    // Goes straight to the engine log, so level events do not take up room in logText.
    engine().log().info(name);
    Sdk->analytics.log_event(name);
}

void BriskoAnalytics::Modes_Start_Level_Event(int LevelNumber) { LogLevelEvent(LevelNumber, "Start"); }
void BriskoAnalytics::Modes_End_Level_Event(int LevelNumber) { LogLevelEvent(LevelNumber, "End"); }

void BriskoAnalytics::AnalyticsLogin() {
    if (!isFirebaseInitialized) return;
    Sdk->analytics.log_event(sdk::kEventLogin);
}

void BriskoAnalytics::AnalyticsProgress() {
    if (!isFirebaseInitialized) return;
    // The value is fixed: each call reports 0.4, whatever the player's real progress.
    Sdk->analytics.log_event("progress", {{"percent", 0.4}});
}

void BriskoAnalytics::AnalyticsLevelUp() {
    if (!isFirebaseInitialized) return;
    // Uses the same event name as LevelNumber_Event, but with a fixed level of 5 and an added
    // character parameter, so both kinds of report are collected under one event.
    Sdk->analytics.log_event(sdk::kEventLevelUp,
                             {{sdk::kParameterLevel, 5LL}, {sdk::kParameterCharacter, std::string("player")}});
}

void BriskoAnalytics::ResetAnalyticsData() {
    if (!isFirebaseInitialized) return;
    Sdk->analytics.reset_data();
    DebugLog("Reset analytics data.");
}

void BriskoAnalytics::DisplayAnalyticsInstanceId() {
    if (!isFirebaseInitialized) return;
    DebugLog("App instance id: " + Sdk->analytics.app_instance_id());
}

void BriskoAnalytics::ToggleTokenOnInit() {
    if (!isFirebaseInitialized) return;
    token_on_init_ = !token_on_init_;
    DebugLog(std::string("Set token registration on init to ") + (token_on_init_ ? "true" : "false"));
}

void BriskoAnalytics::GetTokenAsync() {
    if (!isFirebaseInitialized) return;
    // Reports only whether a token exists, which keeps its value out of both logs.
    DebugLog(Sdk->analytics.token().empty() ? "No registration token yet" : "Registration token is available");
}

void BriskoAnalytics::DeleteTokenAsync() {
    if (!isFirebaseInitialized) return;
    // Deletion finishes later; its outcome is known only when LogTaskCompletion writes the line.
    Sdk->analytics.delete_token([self = engine::Ref<BriskoAnalytics>(this)](const sdk::TaskResult& r) {
        if (auto* a = self.try_get()) a->LogTaskCompletion(r, "DeleteTokenAsync");
    });
}

void BriskoAnalytics::SubscribeTopic() {
    if (!isFirebaseInitialized) return;
    // Same topic and same operation name as the subscription made in StartAnalytics, so the log
    // lines of the two read alike.
    Sdk->analytics.subscribe(topic, [self = engine::Ref<BriskoAnalytics>(this)](const sdk::TaskResult& r) {
        if (auto* a = self.try_get()) a->LogTaskCompletion(r, "SubscribeAsync");
    });
}

void BriskoAnalytics::UnsubscribeTopic() {
    if (!isFirebaseInitialized) return;
    Sdk->analytics.unsubscribe(topic, [self = engine::Ref<BriskoAnalytics>(this)](const sdk::TaskResult& r) {
        if (auto* a = self.try_get()) a->LogTaskCompletion(r, "UnsubscribeAsync");
    });
}

}  // namespace game
