#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace testing_support {

// Runs `body` in a child process that sees a fresh tmpfs of `kib` KiB at
// `dir` (which must exist), so it can fill a disk. The mount lives in the
// child's own mount namespace and ends with it: nothing outside ever sees it.
// Returns what `body` returned, or nothing with `why` set where mounting is
// not allowed (no root and no user namespaces).
std::optional<std::string> on_small_disk(const std::filesystem::path& dir, std::size_t kib,
                                         const std::function<std::string()>& body, std::string& why);

// Fills the disk holding `file` to the last byte with `file`.
void fill_disk(const std::filesystem::path& file);

}  // namespace testing_support
