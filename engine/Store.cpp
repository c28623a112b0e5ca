#include "engine/Store.hpp"

#include <sqlite3.h>

#include "engine/StoreFiles.hpp"
#include "engine/StoreTable.hpp"

#include <algorithm>
#include <cerrno>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace engine {

using namespace store_files;
using store_detail::KeyHash;
using store_detail::Kind;
using store_detail::Value;
using store_detail::ValueTable;

namespace {

// The file holds one table. Keys are BLOBs so any byte sequence is kept exactly
// and compared byte for byte (no collation, no text encoding conversion).
// Floats are stored as their 32-bit pattern in `value` so they come back with
// the same bits; `kind` keeps the file readable by hand.
constexpr const char* create_table_sql =
    "CREATE TABLE entries ("
    " key BLOB PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'float')),"
    " value INTEGER NOT NULL"
    ") WITHOUT ROWID";
constexpr const char* upsert_sql = "INSERT OR REPLACE INTO entries (key, kind, value) VALUES (?1, ?2, ?3)";

// Long enough to ride out a checkpoint by a second instance of the game, short
// enough that a stuck lock costs a hitch rather than a frozen game, with room
// for a machine under heavy load.
constexpr int busy_timeout_ms = 1000;
// A retry while play goes on must not hold a frame up: a lock still held is
// simply tried again later.
constexpr int retry_busy_timeout_ms = 20;

// Owns a one-shot statement used while opening; the write statement is kept
// separately for the store's life.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return rc_ == SQLITE_OK; }
    int rc() const { return rc_; }
    // True while a row is available; afterwards rc() tells whether the scan finished cleanly.
    bool step() {
        rc_ = sqlite3_step(stmt_);
        if (rc_ == SQLITE_ROW) return true;
        if (rc_ == SQLITE_DONE) rc_ = SQLITE_OK;
        return false;
    }
    std::string_view text(int column) const {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string_view();
    }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// A path as the file part of an SQLite URI: '?', '#' and '%' escaped.
std::string uri_path(const fs::path& p) {
    std::string out;
    std::error_code ec;
    const fs::path absolute = fs::absolute(p, ec);
    for (char c : (ec ? p : absolute).string()) {
        if (c == '?' || c == '#' || c == '%') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

Store::Store(Log& log, fs::path file)
    : log_(log),
      file_(std::move(file)),
      values_(std::make_unique<ValueTable>()),
      unsaved_(std::make_unique<store_detail::KeySet>()) {
    open();
}

Store::~Store() {
    if (writing_deferred_ && !unsaved_->empty()) retry_writing(true);
    if (db_ && !unsaved_->empty()) {
        retry_unsaved();
        if (!unsaved_->empty())
            log_.error("store: " + std::to_string(unsaved_->size()) + " value(s) never reached " + file_.string() +
                       " and are lost");
    }
    close_database();
}

void Store::error(const std::string& line) { log_.error(one_line(line)); }

void Store::open() {
    if (file_.empty()) return;

    const fs::path dir = file_.parent_path();
    if (!dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            error("store: cannot create directory " + dir.string() + " for " + file_.string() + " (" + ec.message() +
                  "); progress will not be saved this session");
            return;
        }
    }
    if (const std::string why = why_read_only(file_); !why.empty()) {
        open_read_only(why);
        return;
    }
    copies_ = std::make_unique<CopiesLock>();
    const CopiesLock::Standing standing = copies_->acquire(file_);
    const bool alone = standing == CopiesLock::Standing::Alone;
    beside_another_copy_ = standing == CopiesLock::Standing::WithOthers;
    open_for_writing(alone);
    if (alone) copies_->share();
}

void Store::open_for_writing(bool alone) {
    const std::string name = file_.string();
    std::string reason;
    if (alone) {
        // What a copy of the game killed while opening left behind.
        fs::path finished;
        if (!finish_moving_aside(file_, finished, reason)) {
            error("store: " + name +
                  " was being moved aside when a copy of the game stopped, and the move cannot be "
                  "finished (" +
                  reason + "); progress will not be saved this session");
            return;
        }
        if (!finished.empty())
            error("store: finished moving an unusable " + name + " to " + finished.string() +
                  ", which a copy of the game had begun when it stopped; started with empty progress");
        remove_leftovers(file_);
    }
    OpenResult first = open_existing(alone, reason);
    if (first == OpenResult::Ok) return;
    close_database(true);

    if (first == OpenResult::ReadOnly) {
        open_read_only(reason);
        return;
    }
    // A full disk, a busy or locked file or something in the way of its side
    // files says nothing about the file itself: it stays, what it holds is
    // played from, and saving starts again once it can.
    if (first == OpenResult::Unavailable || !path_taken(file_)) {
        defer_writing(reason);
        return;
    }
    if (!alone) {
        error("store: " + name + " is unusable (" + reason +
              "), but another copy of the game has it open, so it stays where it is; progress will not be saved "
              "this session");
        return;
    }

    fs::path moved;
    std::string move_reason;
    if (!move_aside(file_, moved, move_reason)) {
        error("store: " + name + " is unusable (" + reason + ") and could not be moved aside (" + move_reason +
              "); progress will not be saved this session");
        return;
    }
    std::string fresh_reason;
    if (!create_atomically(file_, create_table_sql, fresh_reason) ||
        try_open(file_, false, fresh_reason) != OpenResult::Ok) {
        close_database(true);
        error("store: " + name + " is unusable (" + reason + "); moved it to " + moved.string() +
              " but could not create a fresh store (" + fresh_reason + "); progress will not be saved this session");
        return;
    }
    error("store: " + name + " is unusable (" + reason + "); moved it to " + moved.string() +
          " and started with empty progress");
}

Store::OpenResult Store::open_existing(bool alone, std::string& reason) {
    if (!path_taken(file_) && !create_atomically(file_, create_table_sql, reason)) {
        reason = "cannot create it: " + reason;
        return OpenResult::Unavailable;
    }
    if (std::string obstacle = side_file_obstacle(file_); !obstacle.empty()) {
        reason = std::move(obstacle);
        return OpenResult::Unavailable;
    }
    OpenResult result = check_before_opening(alone, reason);
    if (result == OpenResult::Ok) result = try_open(file_, false, reason);
    return result;
}

void Store::defer_writing(const std::string& why) {
    close_database(true);
    std::string reason;
    OpenResult loaded = OpenResult::BadFile;
    if (path_taken(file_) && size_damage(file_).empty()) {
        loaded = try_open(file_, true, reason);
        close_database(true);
        // A log that cannot be read now (it needs an index a full disk has
        // no room for): the file alone still holds all but its latest saves.
        if (loaded != OpenResult::Ok && has_work_to_replay(file_)) {
            loaded = try_open(file_, true, reason, true);
            close_database(true);
        }
    }
    if (loaded != OpenResult::Ok) values_->clear();
    writing_deferred_ = true;
    retry_interval_ = first_retry_interval;
    next_write_attempt_ = std::chrono::steady_clock::now() + retry_interval_;
    const std::string name = file_.string();
    if (!path_taken(file_))
        error("store: cannot create " + name + " now (" + why + "); playing on from memory, and saving once it can");
    else if (loaded == OpenResult::Ok)
        error("store: cannot write " + name + " now (" + why +
              "); its progress is loaded and play goes on, saving again once it can");
    else
        error("store: cannot write " + name + " now (" + why + "), nor read it (" + reason +
              "); it stays where it is, play goes on from memory, saving to it once it can");
}

bool Store::retry_writing(bool now) {
    const auto clock_now = std::chrono::steady_clock::now();
    if (!now && clock_now < next_write_attempt_) return false;
    // Each failed try waits twice as long for the next, so a disk that stays
    // full costs a few checks an hour, not one a second.
    next_write_attempt_ = clock_now + retry_interval_;
    retry_interval_ = std::min<std::chrono::steady_clock::duration>(retry_interval_ * 2, longest_retry_interval);
    // Opening reloads the values from the file; what changed in memory meanwhile goes back on top.
    ValueTable kept = *values_;
    std::string reason;
    // The lock is shared by now, so nothing is judged alone: the file is never moved from here.
    busy_ms_ = retry_busy_timeout_ms;
    const OpenResult result = open_existing(false, reason);
    busy_ms_ = busy_timeout_ms;
    if (db_) sqlite3_busy_timeout(db_, busy_ms_);
    if (result != OpenResult::Ok) {
        close_database(true);
        *values_ = std::move(kept);
        if (result == OpenResult::BadFile) {
            writing_deferred_ = false;
            error("store: " + file_.string() + " turns out to be unusable (" + reason +
                  "); it stays where it is for the next launch to keep aside; progress will not be saved this session");
        }
        return false;
    }
    for (const std::string& key : *unsaved_)
        if (const ValueTable::Entry* e = kept.find(key)) values_->insert_or_assign(key, e->value);
    writing_deferred_ = false;
    log_.info("store: " + file_.string() + " can be written again; saving what changed meanwhile");
    retry_unsaved();
    return true;
}

Store::OpenResult Store::check_before_opening(bool alone, std::string& reason) {
    if (std::string damage = size_damage(file_); !damage.empty()) {
        reason = std::move(damage);
        return OpenResult::BadFile;
    }
    // Opening the file would replay its log or journal into it before its
    // checks had run, and closing it would fold the log in: then a damaged
    // file could not be kept as it was. Judge a copy first. Another copy of
    // the game using the file keeps it sound meanwhile, and it is never
    // moved then anyway.
    if (!alone || !has_work_to_replay(file_)) return OpenResult::Ok;
    const fs::path copy = with_suffix(file_, ".check");
    if (!copy_with_side_files(file_, copy, reason)) return OpenResult::Unavailable;
    OpenResult verdict = try_open(copy, false, reason);
    close_database(false);
    values_->clear();
    remove_with_side_files(copy);
    if (verdict == OpenResult::ReadOnly) verdict = OpenResult::Unavailable;
    return verdict;
}

void Store::open_read_only(const std::string& why) {
    const std::string name = file_.string();
    if (!path_taken(file_)) {
        error("store: cannot create " + name + " (" + why + "); progress will not be saved this session");
        return;
    }
    std::string reason;
    OpenResult result = OpenResult::BadFile;
    if (reason = size_damage(file_); reason.empty()) result = try_open(file_, true, reason);
    close_database(true);  // everything is in memory now; nothing will be written
    if (result != OpenResult::Ok) {
        values_->clear();
        error("store: cannot use " + name + " (" + reason + ") and cannot change it (" + why +
              "); progress will not be saved this session");
        return;
    }
    error("store: " + name + " cannot be written (" + why +
          "); its progress is loaded, but progress cannot be saved there this session");
}

Store::OpenResult Store::try_open(const fs::path& path, bool read_only, std::string& reason, bool file_alone) {
    values_->clear();

    auto fail = [&](int rc, std::string_view what) {
        reason = std::string(what);
        if (db_) {
            reason += ": ";
            reason += one_line(sqlite3_errmsg(db_));
            // "unable to open database file" alone does not say why.
            if (const int err = sqlite3_system_errno(db_); err != 0)
                reason += " (" + std::generic_category().message(err) + ")";
        } else {
            reason += ": ";
            reason += sqlite3_errstr(rc);
        }
        values_->clear();
        // A full disk or quota, a lock or a shortage of the system's means
        // is no fault of the file, whatever call of SQLite's ran into it
        // (making the -shm index of a log, first of all).
        const int err = db_ ? sqlite3_system_errno(db_) : 0;
        const bool of_the_moment = err == ENOSPC || err == EDQUOT || err == ENOMEM || err == ENOLCK || err == EAGAIN ||
                                   err == EMFILE || err == ENFILE || err == EBUSY || err == EINTR;
        if (of_the_moment && ((rc & 0xff) == SQLITE_IOERR || (rc & 0xff) == SQLITE_CANTOPEN))
            return OpenResult::Unavailable;
        switch (rc & 0xff) {
            // Conditions of the moment, not of the file.
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
            case SQLITE_NOMEM:
            case SQLITE_FULL:
            case SQLITE_INTERRUPT:
            case SQLITE_PROTOCOL: return OpenResult::Unavailable;
            default: return OpenResult::BadFile;
        }
    };
    auto bad = [&](std::string why) {
        reason = std::move(why);
        values_->clear();
        return OpenResult::BadFile;
    };

    int rc;
    if (read_only) {
        // With no log to read, the file alone is the whole store: opened as
        // unchanging, SQLite takes no locks and makes no side files, which a
        // read-only folder could not hold anyway.
        const bool with_log = has_work_to_replay(path) && !file_alone;
        const std::string uri = "file:" + uri_path(path) + (with_log ? "?mode=ro" : "?immutable=1");
        rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    } else {
        rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    if (rc != SQLITE_OK) return fail(rc, "open failed");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busy_ms_);
    // SQLite quietly falls back to read-only when it cannot write the file.
    if (!read_only && sqlite3_db_readonly(db_, "main") == 1) {
        reason = "the file is read-only";
        values_->clear();
        return OpenResult::ReadOnly;
    }

    // Catches damage anywhere in the file, not only in the pages the load
    // below happens to read. A progress file is small, so this is cheap. The
    // full check, since only it sees keys out of order or stored twice: every
    // page reads fine then, but updates may land on the wrong row.
    {
        Statement check(db_, "PRAGMA integrity_check");
        if (!check.ok()) return fail(check.rc(), "not a readable database");
        std::string verdict;
        // One row per finding; the first says enough for the log line.
        if (check.step())
            verdict = check.text(0);
        else if (check.rc() != SQLITE_OK)
            return fail(check.rc(), "integrity check failed");
        if (verdict != "ok") return bad("integrity check failed: " + one_line(verdict));
    }

    bool create_table = false;
    {
        Statement columns(db_, "PRAGMA table_info(entries)");
        if (!columns.ok()) return fail(columns.rc(), "cannot read the table layout");
        static constexpr std::string_view expected[] = {"key", "kind", "value"};
        std::size_t n = 0;
        bool matches = true;
        while (columns.step()) {
            const bool want_pk = n == 0;
            if (n >= std::size(expected) || columns.text(1) != expected[n] ||
                (sqlite3_column_int(columns.get(), 5) != 0) != want_pk)
                matches = false;
            ++n;
        }
        if (columns.rc() != SQLITE_OK) return fail(columns.rc(), "cannot read the table layout");
        if (n != 0 && (!matches || n != std::size(expected)))
            return bad("table 'entries' does not have the columns (key, kind, value)");

        if (n == 0) {
            // A fresh file has no tables. One with other tables belongs to
            // something else; writing our table into it would hide that.
            Statement count(db_, "SELECT count(*) FROM sqlite_master");
            if (!count.ok() || !count.step()) return fail(count.rc(), "cannot read the schema");
            if (sqlite3_column_int64(count.get(), 0) != 0) return bad("it holds other tables and no 'entries' table");
            if (read_only) return OpenResult::Ok;  // an empty store: nothing to load
            create_table = true;
        }
    }

    if (!read_only) {
        // WAL makes a commit one append to the log, so committing every set
        // stays cheap. synchronous=NORMAL skips the fsync per commit: the data
        // is in the OS page cache when set returns, which a killed process
        // cannot lose; only a power cut could drop the latest commits.
        Statement mode(db_, "PRAGMA journal_mode=WAL");
        if (!mode.ok() || !mode.step()) return fail(mode.rc(), "cannot set the journal mode");
        if (mode.text(0) != "wal")
            log_.warning("store: " + path.string() + " uses journal mode " + one_line(mode.text(0)) +
                         " instead of wal; saves will be slower");
    }
    if (!read_only) {
        rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot set synchronous mode");
    }

    if (create_table) {
        // Only now, after the checks above, so a file we refuse is never written to.
        rc = sqlite3_exec(db_, create_table_sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot create the table");
    }

    {
        Statement rows(db_, "SELECT key, kind, value, typeof(key) FROM entries");
        if (!rows.ok()) return fail(rows.rc(), "cannot read the stored values");
        std::size_t skipped = 0;
        while (rows.step()) {
            sqlite3_stmt* s = rows.get();
            const std::string_view kind = rows.text(1);
            const sqlite3_int64 v = sqlite3_column_int64(s, 2);
            const bool int_ok = kind == "int" && v >= std::numeric_limits<std::int32_t>::min() &&
                                v <= std::numeric_limits<std::int32_t>::max();
            const bool float_ok = kind == "float" && v >= 0 && v <= std::numeric_limits<std::uint32_t>::max();
            // A text key would never match the blob our writes bind, leaving
            // two rows for one key; only our own rows are trusted.
            if (rows.text(3) != "blob" || sqlite3_column_type(s, 2) != SQLITE_INTEGER || !(int_ok || float_ok)) {
                ++skipped;
                continue;
            }
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, 0));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s, 0));
            const std::string_view key = bytes ? std::string_view(bytes, size) : std::string_view();
            const Value value = int_ok ? Value{Kind::Int, std::bit_cast<std::uint32_t>(static_cast<std::int32_t>(v))}
                                       : Value{Kind::Float, static_cast<std::uint32_t>(v)};
            values_->insert_or_assign(key, value);
        }
        if (rows.rc() != SQLITE_OK) return fail(rows.rc(), "cannot read the stored values");
        if (skipped != 0)
            log_.warning("store: skipped " + std::to_string(skipped) + " malformed row(s) in " + path.string());
    }

    if (read_only) return OpenResult::Ok;
    rc = sqlite3_prepare_v3(db_, upsert_sql, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot prepare the write statement");
    return OpenResult::Ok;
}

void Store::close_database(bool refused) {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    // Closing the last connection folds the log into the file, which a
    // refused file must not have done to it.
    if (db_ && refused) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
}

ValueTable::Entry& ValueTable::insert(std::string_view key, Value value) {
    if (Entry* e = find(key)) return *e;
    // At most half the slots are taken, so a probe soon meets an empty one.
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();
    entries_.push_back({std::string(key), value});
    place(KeyHash{}(key), static_cast<std::uint32_t>(entries_.size()));
    return entries_.back();
}

void ValueTable::place(std::uint64_t hash, std::uint32_t entry) noexcept {
    std::size_t i = static_cast<std::size_t>(hash) & mask_;
    while (slots_[i].entry != 0) i = (i + 1) & mask_;
    slots_[i] = {static_cast<std::uint32_t>(hash >> 32), entry};
}

void ValueTable::grow() {
    const std::size_t size = slots_.empty() ? 64 : slots_.size() * 2;
    slots_.assign(size, Slot{0, 0});
    mask_ = size - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        place(KeyHash{}(entries_[i].key), static_cast<std::uint32_t>(i + 1));
}

void ValueTable::clear() noexcept {
    entries_.clear();
    std::fill(slots_.begin(), slots_.end(), Slot{0, 0});
}

const Value* Store::find(std::string_view key) const {
    const ValueTable::Entry* e = values_->find(key);
    return e ? &e->value : nullptr;
}

std::int32_t Store::get_int(std::string_view key) const {
    const Value* v = find(key);
    return v && v->kind == Kind::Int ? std::bit_cast<std::int32_t>(v->bits) : 0;
}

float Store::get_float(std::string_view key) const {
    const Value* v = find(key);
    return v && v->kind == Kind::Float ? std::bit_cast<float>(v->bits) : 0.0f;
}

bool Store::has_float(std::string_view key) const {
    const Value* v = find(key);
    return v && v->kind == Kind::Float;
}

std::vector<Store::Entry> Store::entries() const {
    std::vector<Entry> out;
    out.reserve(values_->size());
    for (const auto& [key, v] : *values_)
        out.push_back({key, v.kind == Kind::Float, std::bit_cast<std::int32_t>(v.bits), std::bit_cast<float>(v.bits)});
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

void Store::set_int(std::string_view key, std::int32_t value) {
    set(key, Value{Kind::Int, std::bit_cast<std::uint32_t>(value)});
}

void Store::set_float(std::string_view key, float value) {
    set(key, Value{Kind::Float, std::bit_cast<std::uint32_t>(value)});
}

void Store::set(std::string_view key, Value value) {
    if (ValueTable::Entry* e = values_->find(key)) {
        // An unchanged value is already on disk, unless its last write failed.
        if (e->value == value && (unsaved_->empty() || !unsaved_->contains(key))) return;
        e->value = value;
    } else {
        values_->insert(key, value);
    }
    if (!db_) {
        if (!writing_deferred_) return;  // kept in memory only
        unsaved_->emplace(key);
        retry_writing(false);
        return;
    }

    if (!write_row(key, value)) {
        unsaved_->emplace(key);
        return;
    }
    if (auto u = unsaved_->find(key); u != unsaved_->end()) unsaved_->erase(u);
    retry_unsaved();
}

int Store::step_row(std::string_view key, Value value, std::string& error) {
    // A zero-length blob still needs a non-null pointer, or SQLite binds NULL.
    static const char empty_key = 0;
    const char* kind = value.kind == Kind::Int ? "int" : "float";
    const sqlite3_int64 stored =
        value.kind == Kind::Int ? sqlite3_int64{std::bit_cast<std::int32_t>(value.bits)} : sqlite3_int64{value.bits};
    int rc = sqlite3_bind_blob64(upsert_, 1, key.empty() ? &empty_key : key.data(), key.size(), SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(upsert_, 2, kind, -1, SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(upsert_, 3, stored);
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
    error = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc;
}

bool Store::saved(std::string_view key, bool ok, const std::string& error) {
    if (ok) {
        if (failing_) {
            log_.info("store: saving to " + file_.string() + " works again (" + std::to_string(failures_since_logged_) +
                      " further save(s) failed meanwhile)");
            failing_ = false;
        }
        return true;
    }
    // While the disk stays full every set fails; one line per failure would
    // bury the log, so only the first of a run is reported.
    if (failing_) {
        ++failures_since_logged_;
    } else {
        failing_ = true;
        failures_since_logged_ = 0;
        log_.error("store: could not save " + quoted(key) + " to " + file_.string() + " (" + one_line(error) +
                   "); keeping it in memory and retrying after the next successful save");
    }
    return false;
}

bool Store::write_row(std::string_view key, Value value) {
    std::string error;
    return saved(key, step_row(key, value, error) == SQLITE_DONE, error);
}

void Store::retry_unsaved() {
    if (unsaved_->empty()) return;
    // All in one transaction: one append to the log however many there are,
    // where a commit each could fill a nearly full disk again.
    const std::string first = *unsaved_->begin();
    std::string error;
    bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) error = sqlite3_errmsg(db_);
    for (auto it = unsaved_->begin(); ok && it != unsaved_->end(); ++it)
        if (const ValueTable::Entry* v = values_->find(*it)) ok = step_row(v->key, v->value, error) == SQLITE_DONE;
    if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        ok = false;
        error = sqlite3_errmsg(db_);
    }
    if (!ok && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (saved(first, ok, error)) unsaved_->clear();
}

fs::path Store::default_directory() {
    // Relative XDG paths are ignored, as the XDG convention asks: they would
    // move the save with the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "brisko-city";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "brisko-city";
    return fs::path(".") / "brisko-city-data";
}

}  // namespace engine
