#pragma once

#include <filesystem>
#include <string>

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

// The whole file as text, empty when it cannot be read.
std::string read_text(const std::filesystem::path& file);

}  // namespace testing_support
