// Any bytes at all where the progress file should be: opening the store must
// never crash, and what is saved afterwards must read back after a reopen (a
// file the store cannot use is moved aside and play goes on with an empty one),
// unless the store said in an error line that it could not save.
//
// An input may carry a write-ahead log after the marker "\nBRISKO-WAL\n", as a
// crash leaves one beside the file.

#include "engine/Store.hpp"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Never destroyed, so the clean-up at exit can still read it.
const fs::path& work_dir() {
    static const fs::path* dir = [] {
        // A memory file system when there is one: every input opens, commits
        // and checkpoints, and waiting for a disk would slow the search a hundredfold.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string templ = (base / "brisko-fuzz-store-XXXXXX").string();
        if (!::mkdtemp(templ.data())) std::abort();
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(work_dir(), ignored);
        });
        return new fs::path(templ);
    }();
    return *dir;
}

void write_file(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view marker = "\nBRISKO-WAL\n";
    const std::size_t split = input.find(marker);

    const fs::path& dir = work_dir();
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    const fs::path file = dir / engine::Store::file_name;
    write_file(file, input.substr(0, split));
    if (split != std::string_view::npos) {
        fs::path wal = file;
        wal += "-wal";
        write_file(wal, input.substr(split + marker.size()));
    }

    engine::Log log;
    log.set_echo(false);
    log.set_capture(true);
    {
        engine::Store store(log, file);
        // Whatever was loaded reads back without trouble.
        (void)store.get_int("Total Money");
        (void)store.get_float("Game Volume");
        (void)store.get_int("");
        store.set_int("Total Money", 1234);
        store.set_float("Game Volume", 0.25f);
    }
    engine::Store reopened(log, file);
    const bool saved = reopened.get_int("Total Money") == 1234 && reopened.get_float("Game Volume") == 0.25f;
    bool said_so = false;
    for (const auto& line : log.lines()) said_so = said_so || line.level == engine::LogLevel::Error;
    if (!saved && !said_so) std::abort();
    return 0;
}
