#include "sdk/Analytics.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/EngineServices.hpp"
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

namespace {

// An event's line is written into a buffer that keeps its room, to the
// letter as the JSON library writes it: a banner's paid impression comes
// every half minute for as long as the game runs.
void append_json_string(std::string& out, const std::string& text) {
    // Names and values are plain ASCII as a rule; anything else, the
    // library escapes (replacing bytes that are not UTF-8).
    const bool plain = std::all_of(text.begin(), text.end(),
                                   [](unsigned char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
    if (plain) {
        out += '"';
        out += text;
        out += '"';
    } else {
        out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

void append_json_number(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    std::array<char, 64> buf{};
    const char* end = nlohmann::detail::to_chars(buf.data(), buf.data() + buf.size(), v);
    out.append(buf.data(), static_cast<std::size_t>(end - buf.data()));
}

void append_json_number(std::string& out, long long v) {
    std::array<char, 24> buf{};
    const auto done = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    out.append(buf.data(), static_cast<std::size_t>(done.ptr - buf.data()));
}

void append_json_value(std::string& out, const std::variant<std::string, double, long long>& value) {
    std::visit(
        [&out](const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                append_json_string(out, v);
            else
                append_json_number(out, v);
        },
        value);
}

// {"name":...,"parameters":{...},"game_time":...} and a line end. The
// parameters keep the order they were given in; a name given twice keeps
// its first place and its last value, as an object filled in turn does.
void format_line(std::string& out, const AnalyticsEvent& e) {
    out.clear();
    out += "{\"name\":";
    append_json_string(out, e.name);
    out += ",\"parameters\":{";
    const auto& ps = e.parameters;
    bool first = true;
    for (std::size_t i = 0; i < ps.size(); ++i) {
        const auto same = [&](const Parameter& p) { return p.name == ps[i].name; };
        if (std::any_of(ps.begin(), ps.begin() + static_cast<std::ptrdiff_t>(i), same)) continue;
        const auto last = std::find_if(ps.rbegin(), ps.rend(), same);
        if (!first) out += ',';
        first = false;
        append_json_string(out, ps[i].name);
        out += ':';
        append_json_value(out, last->value);
    }
    out += "},\"game_time\":";
    append_json_number(out, e.game_time);
    out += "}\n";
}

}  // namespace

Analytics::Analytics(Services& host) : host_(host) {}

void Analytics::check_and_fix_dependencies(std::function<void(DependencyStatus)> done) {
    ++dependency_checks_;
    host_.after(delay, [this, done = std::move(done)] {
        if (done) done(dependency_status);
    });
}

template <class Fill>
void Analytics::record(const std::string& name, Fill&& fill) {
    if (!collection_enabled_) return;
    AnalyticsEvent e;
    if (!spare_.empty()) {
        e = std::move(spare_.back());
        spare_.pop_back();
    }
    // Filled before the record moves: `name` or the parameters may be a kept event's own.
    e.name = name;
    fill(e.parameters);
    e.game_time = host_.engine().time().unscaled_time();
    events_.push_back(std::move(e));
    // Trimmed a quarter at a time, so a long run does not shift the window per event.
    if (max_events_kept > 0 && events_.size() > max_events_kept) {
        const auto drop = static_cast<std::ptrdiff_t>(events_.size() - 1 - max_events_kept * 3 / 4);
        std::move(events_.begin(), events_.begin() + drop, std::back_inserter(spare_));
        events_.erase(events_.begin(), events_.begin() + drop);
    }
    write_line(events_.back());
}

void Analytics::log_event(const std::string& name) {
    record(name, [](std::vector<Parameter>& kept) { kept.clear(); });
}

void Analytics::log_event(const std::string& name, std::vector<Parameter>&& parameters) {
    record(name, [&](std::vector<Parameter>& kept) { kept = std::move(parameters); });
}

void Analytics::log_event(const std::string& name, const std::vector<Parameter>& parameters) {
    record(name, [&](std::vector<Parameter>& kept) { kept = parameters; });
}

void Analytics::reset_data() {
    events_.clear();
    user_properties_.clear();
    user_id_.clear();
}

int Analytics::count(const std::string& name) const {
    return static_cast<int>(
        std::count_if(events_.begin(), events_.end(), [&](const AnalyticsEvent& e) { return e.name == name; }));
}

std::filesystem::path Analytics::events_file() const {
    const auto& store_file = host_.engine().store().file();
    if (store_file.empty()) return {};
    return store_file.parent_path() / "analytics.jsonl";
}

void Analytics::write_line(const AnalyticsEvent& e) {
    const auto& store_file = host_.engine().store().file();
    if (store_file.empty()) return;
    // The file's path is worked out again only when the store moves.
    if (store_file.native() != events_for_.native()) {
        events_for_ = store_file;
        events_path_ = events_file();
    }
    const auto& path = events_path_;
    format_line(line_, e);
    const std::string& line = line_;

    std::string why;
    if (!append_whole_line(path, line, why)) {
        // While the disk stays full every event fails; one line says so.
        if (!write_failed_)
            host_.engine().log().error("analytics: cannot append to " + path.string() + " (" + why +
                                       "); dropping events until it can");
        else
            ++dropped_since_failed_;
        write_failed_ = true;
        return;
    }
    if (write_failed_)
        host_.engine().log().info("analytics: appending to " + path.string() + " works again (" +
                                  std::to_string(dropped_since_failed_ + 1) + " event(s) dropped meanwhile)");
    write_failed_ = false;
    dropped_since_failed_ = 0;
}

bool Analytics::append_whole_line(const std::filesystem::path& path, const std::string& line, std::string& why) {
    auto failed = [&why](const std::string& what) {
        why = what + std::generic_category().message(errno);
        return false;
    };
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > 0 && size + line.size() > max_file_bytes) {
        std::filesystem::path older = path;
        older.replace_filename("analytics.1.jsonl");
        std::filesystem::rename(path, older, ec);
        if (ec) {
            why = "cannot move it to " + older.string() + ": " + ec.message();
            return false;
        }
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return failed("");
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        failed("");
        ::close(fd);
        return false;
    }
    off_t end = st.st_size;
    if (!tail_checked_ && end > 0) {
        // A run killed mid-line leaves a line with no end; it would glue onto this one.
        char last = '\n';
        if (::pread(fd, &last, 1, end - 1) == 1 && last != '\n') {
            off_t cut = end - 1;
            char c = 0;
            while (cut > 0 && ::pread(fd, &c, 1, cut - 1) == 1 && c != '\n') --cut;
            if (::ftruncate(fd, cut) == 0) end = cut;
        }
    }
    tail_checked_ = true;
    // One write of the whole line; if the disk takes only part of it, the
    // part is taken back off, so the file never holds half a line.
    ssize_t written = 0;
    do {
        written = ::write(fd, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(line.size())) {
        if (written >= 0) errno = ENOSPC;
        failed("");
        if (written > 0 || (written < 0 && ::lseek(fd, 0, SEEK_END) > end)) (void)!::ftruncate(fd, end);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) return failed("");
    return true;
}

void Analytics::finish(const std::function<void(const TaskResult&)>& done, const TaskResult& r) {
    host_.after(delay, [done, r] {
        if (done) done(r);
    });
}

int Analytics::add_token_handler(std::function<void(const std::string&)> h) {
    const int id = token_received.add_listener(std::move(h));
    host_.after(delay, [this] {
        // Made from the device, not from the game's random stream, which
        // must stay the same for a replay whether or not a token was handed out.
        if (token_.empty()) {
            char buf[24];
            const auto h = std::hash<std::string>{}(host_.engine().device().unique_id + "/push");
            std::snprintf(buf, sizeof buf, "%016zx", h);
            token_ = std::string("ptk-") + buf;
        }
        token_received.invoke_guarded([this](auto&& f) { host_.guarded("push token event", f); }, token_);
    });
    return id;
}

void Analytics::subscribe(const std::string& topic, std::function<void(const TaskResult&)> done) {
    if (subscribe_result.kind == TaskResult::Kind::Completed &&
        std::find(topics_.begin(), topics_.end(), topic) == topics_.end())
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
    message_received.invoke_guarded([this](auto&& f) { host_.guarded("push message event", f); }, m);
}

}  // namespace sdk
