#include "engine/Device.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace engine {

void Device::open_url(const std::string& address) {
    opened_urls.push_back(address);
    if (url_opener) {
        url_opener(address);
        return;
    }
    // Only web addresses are handed on; anything else could name a local program or file.
    if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0) return;
    const char* argv[] = {"xdg-open", address.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0) {
        // The opener may take its time; reap it off the game's thread so it
        // neither blocks a frame nor lingers as a zombie.
        std::thread([pid] {
            int status = 0;
            waitpid(pid, &status, 0);
        }).detach();
    }
}

}  // namespace engine
