#include "Platform/Services/SystemSound.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/SharedState.h"
#include "Platform/Services/SdlLibrary.h"

#include <map>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct SoundState {
    std::mutex mutex;
    std::map<SystemSound::SoundID, fs::path> files;
    SystemSound::SoundID nextSound = 1;
    std::vector<SystemSound::Played> played;
    bool outputEnabled = true;
    std::optional<bool> haveDevice; // decided on the first sound that could be heard
};

SoundState& state() {
    static SoundState shared;
    static const SharedState::Reset reset(SystemSound::resetForTesting);
    return shared;
}

// Whether SDL2 loads and finds an audio output device. Asked once: a machine without
// sound hardware stays without it for the life of the process.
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

// Plays a WAV file to the default device on a thread of its own, which closes the
// device once the sound has drained. SDL is loaded: there is an audio device.
bool playFile(const fs::path& file) {
    const SdlLibrary* sdl = SdlLibrary::load();
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!sdl->LoadWAV_RW(sdl->RWFromFile(file.c_str(), "rb"), 1, &spec, &buffer, &length)) {
        Log::warning("system sound " + file.string() + " not played: " + sdl->GetError());
        return false;
    }
    SDL_AudioDeviceID device = sdl->OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
    if (device == 0) {
        sdl->FreeWAV(buffer);
        return false;
    }
    sdl->QueueAudio(device, buffer, length);
    sdl->FreeWAV(buffer);
    sdl->PauseAudioDevice(device, 0);
    std::thread([sdl, device] {
        while (sdl->GetQueuedAudioSize(device) > 0)
            sdl->Delay(20);
        sdl->CloseAudioDevice(device);
    }).detach();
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
            played.heard = playFile(played.file);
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
    std::lock_guard lock(sounds.mutex);
    sounds.played.clear();
    sounds.outputEnabled = true;
}

void SystemSound::setAudioOutputEnabledForTesting(bool enabled) {
    auto& sounds = state();
    std::lock_guard lock(sounds.mutex);
    sounds.outputEnabled = enabled;
}
