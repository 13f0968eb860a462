#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// SystemSound stands in for the platform's system sound services: a short sound file
// is registered once and then played by its number. Playing never blocks the caller.
//
// A sound is heard through SDL2's audio output when the machine has an output device
// (and tests have not turned the output off); the file must then be a WAV file. A
// desktop has no vibration motor, so the vibration sound (number Vibrate) is never
// heard. Every request to play is recorded, heard or not, so that tests and a
// headless run can see what the app asked for. Thread-safe. Each sound heard plays on
// a device of its own, fed by SDL's audio callback; one thread closes the devices as
// their sounds end.
class SystemSound {
  public:
    using SoundID = uint32_t;
    // The platform's number of the vibration.
    static constexpr SoundID Vibrate = 4095;

    struct Played {
        SoundID sound = 0;
        std::filesystem::path file; // empty for the vibration
        bool heard = false;         // whether it went to an audio device
    };

    // Registers a sound file; nothing when there is no regular file at the path.
    // Registrations are kept for the life of the process.
    static std::optional<SoundID> createSystemSoundID(const std::filesystem::path& file);
    // Plays a registered sound or the vibration; an unknown number plays nothing and is
    // not recorded.
    static void playSystemSound(SoundID sound);

    // What was asked to play since the last reset, oldest first.
    static std::vector<Played> playedSounds();
    // Tests: cuts short the sounds still playing, forgets what was played, whether audio
    // output is allowed and whether there is an audio device.
    static void resetForTesting();
    // Tests: waits up to `timeout` seconds for every sound being heard to end and its
    // device to close; whether they all did.
    static bool waitForSoundsToEndForTesting(double timeout);
    // Tests: with false, nothing goes to an audio device even when there is one.
    static void setAudioOutputEnabledForTesting(bool enabled);
};
