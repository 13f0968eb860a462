#include "Platform/Services/SystemSound.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/SharedState.h"
#include "Platform/Services/SdlLibrary.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// One sound on an audio device of its own. SDL's audio thread asks the callback for its
// samples; once they are all handed over, the callback marks the sound ended and wakes
// the closer.
struct Playback {
    const SdlLibrary* sdl = nullptr;
    SDL_AudioDeviceID device = 0;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    Uint32 position = 0;
    Uint8 silence = 0;
    std::atomic<bool> ended = false;
    std::atomic<uint64_t>* endings = nullptr;

    ~Playback() {
        if (device)
            sdl->CloseAudioDevice(device);
        sdl->FreeWAV(samples);
    }
};

// The next samples of a sound, on SDL's audio thread. It never takes the sounds' lock:
// closing a device waits for this thread, and the closer does that outside the lock.
void SDLCALL feedSound(void* userdata, Uint8* stream, int length) {
    auto* playback = static_cast<Playback*>(userdata);
    Uint32 wanted = static_cast<Uint32>(length);
    Uint32 left = playback->length - playback->position;
    Uint32 copied = std::min(wanted, left);
    std::memcpy(stream, playback->samples + playback->position, copied);
    std::memset(stream + copied, playback->silence, wanted - copied);
    playback->position += copied;
    // Asked again after the last samples: they have been played.
    if (left == 0 && !playback->ended.exchange(true)) {
        playback->endings->fetch_add(1);
        playback->endings->notify_one();
    }
}

struct SoundState {
    std::mutex mutex;
    std::map<SystemSound::SoundID, fs::path> files;
    SystemSound::SoundID nextSound = 1;
    std::vector<SystemSound::Played> played;
    bool outputEnabled = true;
    std::optional<bool> haveDevice; // decided on the first sound that could be heard

    // Sounds being heard, and the one thread that closes their devices as they end
    // (started with the first sound heard, stopped when the process ends).
    std::vector<std::unique_ptr<Playback>> playing;
    size_t openDevices = 0; // playing, and taken out of it but not yet closed
    std::condition_variable devicesClosed;
    std::atomic<uint64_t> endings = 0;
    bool stopping = false;
    std::thread closer;

    ~SoundState() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        endings.fetch_add(1);
        endings.notify_one();
        if (closer.joinable())
            closer.join();
        closeSounds(false); // cut short: the process is ending
    }

    // Closes the sounds that ended, or all of them. The devices are closed outside the
    // lock: closing one waits for its audio thread (see feedSound).
    void closeSounds(bool onlyEnded) {
        std::vector<std::unique_ptr<Playback>> closing;
        {
            std::lock_guard lock(mutex);
            std::erase_if(playing, [&](std::unique_ptr<Playback>& playback) {
                if (onlyEnded && !playback->ended)
                    return false;
                closing.push_back(std::move(playback));
                return true;
            });
        }
        if (closing.empty())
            return;
        size_t closed = closing.size();
        closing.clear();
        {
            std::lock_guard lock(mutex);
            openDevices -= closed;
        }
        devicesClosed.notify_all();
    }

    void closeEndedSounds() {
        for (;;) {
            uint64_t seen = endings.load();
            closeSounds(true);
            {
                std::lock_guard lock(mutex);
                if (stopping)
                    return;
            }
            endings.wait(seen);
        }
    }
};

SoundState& state() {
    static SoundState shared;
    static const SharedState::Reset reset(SystemSound::resetForTesting);
    return shared;
}

// Whether SDL2 loads and finds an audio output device. Asked once (tests ask again after
// a reset): a machine without sound hardware stays without it for the life of the process.
bool haveAudioDevice(SoundState& sounds) {
    if (!sounds.haveDevice) {
        const SdlLibrary* sdl = SdlLibrary::load();
        bool ready = sdl && sdl->InitSubSystem(SDL_INIT_AUDIO) == 0;
        sounds.haveDevice = ready && sdl->GetNumAudioDevices(0) > 0;
        if (!*sounds.haveDevice)
            Log::info("no audio output device; system sounds are recorded only");
    }
    return *sounds.haveDevice;
}

// Starts a WAV file on the default device. SDL is loaded: there is an audio device.
// Called with the sounds' lock held.
bool playFile(SoundState& sounds, const fs::path& file) {
    auto playback = std::make_unique<Playback>();
    playback->sdl = SdlLibrary::load();
    playback->endings = &sounds.endings;
    const SdlLibrary* sdl = playback->sdl;
    SDL_AudioSpec spec{};
    if (!sdl->LoadWAV_RW(sdl->RWFromFile(file.c_str(), "rb"), 1, &spec, &playback->samples,
                         &playback->length)) {
        Log::warning("system sound " + file.string() + " not played: " + sdl->GetError());
        return false;
    }
    spec.callback = feedSound;
    spec.userdata = playback.get();
    SDL_AudioSpec obtained{};
    playback->device = sdl->OpenAudioDevice(nullptr, 0, &spec, &obtained, 0);
    if (playback->device == 0)
        return false;
    playback->silence = obtained.silence;
    if (!sounds.closer.joinable())
        sounds.closer = std::thread([&sounds] { sounds.closeEndedSounds(); });
    sdl->PauseAudioDevice(playback->device, 0);
    sounds.playing.push_back(std::move(playback));
    ++sounds.openDevices;
    return true;
}

} // namespace

std::optional<SystemSound::SoundID> SystemSound::createSystemSoundID(const fs::path& file) {
    std::error_code error;
    if (file.empty() || !fs::is_regular_file(file, error))
        return std::nullopt;
    auto& sounds = state();
    std::lock_guard lock(sounds.mutex);
    SoundID sound = sounds.nextSound++;
    if (sound == Vibrate)
        sound = sounds.nextSound++;
    sounds.files.emplace(sound, file);
    return sound;
}

void SystemSound::playSystemSound(SoundID sound) {
    auto& sounds = state();
    std::lock_guard lock(sounds.mutex);
    Played played{sound, {}, false};
    if (sound != Vibrate) {
        auto found = sounds.files.find(sound);
        if (found == sounds.files.end())
            return;
        played.file = found->second;
        if (sounds.outputEnabled && haveAudioDevice(sounds))
            played.heard = playFile(sounds, played.file);
    }
    sounds.played.push_back(std::move(played));
}

std::vector<SystemSound::Played> SystemSound::playedSounds() {
    auto& sounds = state();
    std::lock_guard lock(sounds.mutex);
    return sounds.played;
}

void SystemSound::resetForTesting() {
    auto& sounds = state();
    sounds.closeSounds(false);
    std::lock_guard lock(sounds.mutex);
    sounds.played.clear();
    sounds.outputEnabled = true;
    sounds.haveDevice.reset();
}

bool SystemSound::waitForSoundsToEndForTesting(double timeout) {
    auto& sounds = state();
    std::unique_lock lock(sounds.mutex);
    return sounds.devicesClosed.wait_for(lock, std::chrono::duration<double>(timeout),
                                         [&] { return sounds.openDevices == 0; });
}

void SystemSound::setAudioOutputEnabledForTesting(bool enabled) {
    auto& sounds = state();
    std::lock_guard lock(sounds.mutex);
    sounds.outputEnabled = enabled;
}
