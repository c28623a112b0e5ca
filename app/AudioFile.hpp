#pragma once

// The mix of a run written to a WAV file (--audio-out): mono, 16-bit, at the
// mixer's rate. The file is opened before play starts, so a path that cannot
// be written stops the run before it changes anything.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Mixer;
}

namespace app {

class AudioFile {
public:
    // nullptr, with the reason in `error`, when the file cannot be made.
    static std::unique_ptr<AudioFile> create(const std::filesystem::path& path, std::string& error);
    ~AudioFile();
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    // Writes every frame the mixer mixes from now on, until `finish`.
    void record(engine::Mixer& mixer);
    // Stops recording and closes the file; false, with the reason in
    // `error`, when a write failed.
    bool finish(std::string& error);

    const std::filesystem::path& path() const { return path_; }

private:
    AudioFile() = default;
    void write(const float* samples, std::size_t count);

    std::filesystem::path path_;
    void* file_ = nullptr;  // the library's handle, kept out of this header
    engine::Mixer* mixer_ = nullptr;
    int token_ = -1;
    bool failed_ = false;
};

// A WAV file's samples as floats (-1..1) and its rate, for checking what a
// run wrote; false when it cannot be read as mono sound.
bool read_audio_file(const std::filesystem::path& path, std::vector<float>& samples, int& rate);

}  // namespace app
