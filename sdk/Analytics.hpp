#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/Event.hpp"

namespace sdk {

class Services;

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
const char* dependency_status_name(DependencyStatus s);

struct Parameter {
    std::string name;
    std::variant<std::string, double, long long> value;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<Parameter> parameters;
    double game_time = 0.0;
};

// How an asynchronous task ended.
struct TaskError {
    std::string code_name;
    std::string message;
};
struct TaskResult {
    enum class Kind { Completed, Faulted, Canceled } kind = Kind::Completed;
    std::vector<TaskError> errors;
};

struct PushMessage {
    std::optional<std::string> from, title, body, link, android_channel_id;
    std::map<std::string, std::string> data;
};

// Standard event and parameter names of the analytics service.
inline constexpr const char* kEventLevelUp = "level_up";
inline constexpr const char* kEventPostScore = "post_score";
inline constexpr const char* kEventLogin = "login";
inline constexpr const char* kParameterLevel = "level";
inline constexpr const char* kParameterScore = "score";
inline constexpr const char* kParameterCharacter = "character";
inline constexpr const char* kUserPropertySignUpMethod = "sign_up_method";

// The simulated analytics service and its push-message service.
//
// Every event it accepts is kept in memory (the newest `max_events_kept`) and
// appended as one JSON line {"name", "parameters", "game_time"} to
// analytics.jsonl in the data directory (the progress store's folder), so a
// player or a test can read what the game reported; a store kept only in
// memory writes no file. A line is written whole or not at all, so every
// line of the file parses: an event that cannot be written (a full disk) is
// dropped, with one error line for the whole run of failures. Past
// `max_file_bytes` the file becomes analytics.1.jsonl (replacing the one
// before) and a new one is begun. The
// push service hands a registration token to its token handlers; the token
// stays inside the service and is never written anywhere.
class Analytics {
public:
    explicit Analytics(Services& host);

    // ---- analytics calls
    void check_and_fix_dependencies(std::function<void(DependencyStatus)> done);
    void set_collection_enabled(bool on) { collection_enabled_ = on; }
    void set_user_property(const std::string& name, const std::string& value) { user_properties_[name] = value; }
    void set_user_id(const std::string& id) { user_id_ = id; }
    void set_session_timeout(double seconds) { session_timeout_ = seconds; }
    void log_event(const std::string& name);
    void log_event(const std::string& name, std::vector<Parameter>&& parameters);
    // Copies the parameters into the kept event's own storage: a caller that
    // keeps its parameter list from one event to the next allocates nothing
    // here once the kept events have reached their number.
    void log_event(const std::string& name, const std::vector<Parameter>& parameters);
    void reset_data();
    std::string app_instance_id() const { return "sim-app-instance-0001"; }

    // ---- push-message calls
    engine::Event<const PushMessage&> message_received;
    engine::Event<const std::string&> token_received;
    // Attaching a token handler makes the service hand out its token soon after.
    int add_token_handler(std::function<void(const std::string&)> h);
    void subscribe(const std::string& topic, std::function<void(const TaskResult&)> done);
    void unsubscribe(const std::string& topic, std::function<void(const TaskResult&)> done);
    void request_permission(std::function<void(const TaskResult&)> done);
    void delete_token(std::function<void(const TaskResult&)> done);

    // ---- scripting
    double delay = 0.2;
    // About 36 hours of play a file.
    std::uintmax_t max_file_bytes = std::uintmax_t{1} << 20;
    // About 35 hours of play; only tests and tools read them.
    std::size_t max_events_kept = 10000;
    DependencyStatus dependency_status = DependencyStatus::Available;
    TaskResult subscribe_result;
    TaskResult permission_result;
    // Delivers a push message to the message handlers, as if it arrived now.
    void deliver_message(const PushMessage& m);

    // ---- what happened
    // The newest events, oldest first, at most max_events_kept of them.
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    int count(const std::string& name) const;  // among events()
    bool collection_enabled() const { return collection_enabled_; }
    const std::map<std::string, std::string>& user_properties() const { return user_properties_; }
    const std::string& user_id() const { return user_id_; }
    double session_timeout() const { return session_timeout_; }
    const std::vector<std::string>& topics() const { return topics_; }
    int permission_requests() const { return permission_requests_; }
    int dependency_checks() const { return dependency_checks_; }
    // The registration token; tests use it to check that it leaks nowhere.
    const std::string& token() const { return token_; }
    // Where events are written; empty for a store kept in memory.
    std::filesystem::path events_file() const;

private:
    // Keeps and writes an event named `name`, stamped now, with the
    // parameters `fill` gives it.
    template <class Fill>
    void record(const std::string& name, Fill&& fill);
    void write_line(const AnalyticsEvent& e);
    // Appends `line` whole or not at all, moving a full file aside first; the reason when it cannot.
    bool append_whole_line(const std::filesystem::path& path, const std::string& line, std::string& why);
    void finish(const std::function<void(const TaskResult&)>& done, const TaskResult& r);

    Services& host_;
    bool collection_enabled_ = true;
    std::map<std::string, std::string> user_properties_;
    std::string user_id_;
    double session_timeout_ = 1800.0;
    std::vector<AnalyticsEvent> events_;
    // Events trimmed off the front of events_, whose strings and lists keep
    // their room for the events that follow: a full record takes in a new
    // event without allocating.
    std::vector<AnalyticsEvent> spare_;
    std::vector<std::string> topics_;
    int permission_requests_ = 0;
    int dependency_checks_ = 0;
    std::string token_;
    bool write_failed_ = false;
    std::size_t dropped_since_failed_ = 0;
    // The store file the events file was worked out for, that file, and the
    // line being written, each kept with its room from one event to the next.
    std::filesystem::path events_for_;
    std::filesystem::path events_path_;
    std::string line_;
    // A line cut off by a killed earlier run is taken off the file's end once.
    bool tail_checked_ = false;
};

}  // namespace sdk
