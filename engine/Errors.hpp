#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Thrown when game code follows a scene reference that was never filled in or
// whose target has been destroyed. The runtime catches it at the hook boundary
// and writes it to the log, so a wiring mistake reads as a line, not a crash.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

// Thrown for a list index outside its list.
class BadIndex : public std::out_of_range {
public:
    explicit BadIndex(const std::string& what) : std::out_of_range(what) {}
};

}  // namespace engine
