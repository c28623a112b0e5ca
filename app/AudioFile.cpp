/*
 * Streams mixed samples into a WAV file through libsndfile, and reads such a file back. A
 * successful create hands out an object that owns an open handle; record then hooks it to a mixer,
 * whose output arrives through write. A failed write is only remembered in failed_, and finish
 * reports it after unhooking and closing.
 */
#include "app/AudioFile.hpp"

#include <sndfile.h>

#include "engine/Mixer.hpp"

namespace app {

namespace {
SNDFILE* handle(void* p) { return static_cast<SNDFILE*>(p); }
}  // namespace

std::unique_ptr<AudioFile> AudioFile::create(const std::filesystem::path& path, std::string& error) {
    SF_INFO info{};
    info.samplerate = engine::Mixer::kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        error = "cannot write the sound file " + path.string() + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    // A loud moment is clipped at full scale instead of wrapping round into a crack.
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    std::unique_ptr<AudioFile> out(new AudioFile);
    out->path_ = path;
    out->file_ = f;
    return out;
}

AudioFile::~AudioFile() {
    // The mixer may be gone by now: only the file is closed.
    if (file_) sf_close(handle(file_));
}

void AudioFile::record(engine::Mixer& mixer) {
    // A second call moves the recording: the old output goes first, so samples do not arrive
    // twice. The callback keeps this object's address, so finish must come before destruction
    // while the mixer still mixes.
    if (mixer_) mixer_->remove_output(token_);
    mixer_ = &mixer;
    token_ = mixer.add_output([this](const float* s, std::size_t n) { write(s, n); });
}

void AudioFile::write(const float* samples, std::size_t count) {
    if (!file_ || failed_) return;
    const auto n = static_cast<sf_count_t>(count);
    // A short count, such as 500 of 512 samples, is a failure, and later calls then write nothing.
    if (sf_write_float(handle(file_), samples, n) != n) failed_ = true;
}

bool AudioFile::finish(std::string& error) {
    if (mixer_) mixer_->remove_output(token_);
    mixer_ = nullptr;
    // A repeated call gives the earlier verdict again and leaves error as it was.
    if (!file_) return !failed_;
    // The header's lengths are written on closing.
    const int closed = sf_close(handle(file_));
    file_ = nullptr;
    if (failed_ || closed != 0) {
        failed_ = true;
        error = "writing the sound file " + path_.string() + " failed";
        return false;
    }
    return true;
}

bool read_audio_file(const std::filesystem::path& path, std::vector<float>& samples, int& rate) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return false;
    bool ok = info.channels == 1 && info.frames >= 0;
    if (ok) {
        samples.resize(static_cast<std::size_t>(info.frames));
        // With one channel a frame is one float, so the frame count is also the vector's size.
        ok = sf_readf_float(f, samples.data(), info.frames) == info.frames;
        rate = info.samplerate;
    }
    sf_close(f);
    return ok;
}

}  // namespace app
