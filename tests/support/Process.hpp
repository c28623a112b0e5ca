#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

// A scratch directory for one test, removed with the object.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Runs a shell command line; returns its exit status (-1 when it did not exit normally).
int run_command(const std::string& command_line);

// What a command line wrote to its standard output, with its exit status as above.
struct CommandOutput {
    int exit_code = -1;
    std::string out;
};
CommandOutput run_capturing(const std::string& command_line);

// The whole file, byte for byte; empty when it cannot be read.
std::string read_file(const std::filesystem::path& file);
// Replaces the file's contents with `bytes`.
void write_file(const std::filesystem::path& file, std::string_view bytes);

}  // namespace testing_support
