#include "sdk/Analytics.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "sdk/Services.hpp"

namespace sdk {

const char* dependency_status_name(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

Analytics::Analytics(Services& host) : host_(host) {}

void Analytics::check_and_fix_dependencies(std::function<void(DependencyStatus)> done) {
    ++dependency_checks_;
    host_.after(delay, [this, done = std::move(done)] {
        if (done) done(dependency_status);
    });
}

void Analytics::log_event(const std::string& name, std::vector<Parameter> parameters) {
    if (!collection_enabled_) return;
    events_.push_back({name, std::move(parameters), host_.engine().time().unscaled_time()});
    write_line(events_.back());
}

void Analytics::reset_data() {
    events_.clear();
    user_properties_.clear();
    user_id_.clear();
}

int Analytics::count(const std::string& name) const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const AnalyticsEvent& e) { return e.name == name; }));
}

std::filesystem::path Analytics::events_file() const {
    const auto& store_file = host_.engine().store().file();
    if (store_file.empty()) return {};
    return store_file.parent_path() / "analytics.jsonl";
}

void Analytics::write_line(const AnalyticsEvent& e) {
    const auto path = events_file();
    if (path.empty()) return;
    // Parameters keep the order they were given in.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& p : e.parameters)
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    nlohmann::ordered_json line = {{"name", e.name}, {"parameters", params}, {"game_time", e.game_time}};
    std::ofstream out(path, std::ios::app);
    if (out) out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!out) {
        if (!write_failed_) host_.engine().log().error("analytics: cannot append to " + path.string());
        write_failed_ = true;
    } else {
        write_failed_ = false;
    }
}

void Analytics::finish(const std::function<void(const TaskResult&)>& done, const TaskResult& r) {
    host_.after(delay, [done, r] {
        if (done) done(r);
    });
}

int Analytics::add_token_handler(std::function<void(const std::string&)> h) {
    const int id = token_received.attach(std::move(h));
    host_.after(delay, [this] {
        // Made from the device, not from the game's random stream, which
        // must stay the same for a replay whether or not a token was handed out.
        if (token_.empty()) {
            char buf[24];
            const auto h = std::hash<std::string>{}(host_.engine().device().unique_id + "/push");
            std::snprintf(buf, sizeof buf, "%016zx", h);
            token_ = std::string("ptk-") + buf;
        }
        token_received.emit([this](auto&& f) { host_.guarded("push token event", f); }, token_);
    });
    return id;
}

void Analytics::subscribe(const std::string& topic, std::function<void(const TaskResult&)> done) {
    if (subscribe_result.kind == TaskResult::Kind::Completed && std::find(topics_.begin(), topics_.end(), topic) == topics_.end())
        topics_.push_back(topic);
    finish(done, subscribe_result);
}

void Analytics::unsubscribe(const std::string& topic, std::function<void(const TaskResult&)> done) {
    std::erase(topics_, topic);
    finish(done, TaskResult{});
}

void Analytics::request_permission(std::function<void(const TaskResult&)> done) {
    ++permission_requests_;
    finish(done, permission_result);
}

void Analytics::delete_token(std::function<void(const TaskResult&)> done) {
    token_.clear();
    finish(done, TaskResult{});
}

void Analytics::deliver_message(const PushMessage& m) {
    message_received.emit([this](auto&& f) { host_.guarded("push message event", f); }, m);
}

}  // namespace sdk
