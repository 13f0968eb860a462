#pragma once

#include <SDL.h>

#include <string>

// The functions of SDL2 this program calls, the library loaded when it is first needed
// (a window opens, a sound is heard) instead of linked. SDL brings some fifty shared
// libraries of its own (X11, Wayland, sound servers, input devices), which a headless
// run or a test that never opens a window would otherwise load at every start.
//
//     const SdlLibrary* sdl = SdlLibrary::load(&error);
//     if (sdl) sdl->InitSubSystem(SDL_INIT_VIDEO);
//
// Each member is SDL's function of the same name with its "SDL_" left off. Loaded once
// and kept for the life of the process; safe from any thread.
class SdlLibrary {
  public:
    // The library, or null and the loader's reason when it is missing or lacks a
    // function.
    static const SdlLibrary* load(std::string* error = nullptr);

#define KORVANE_SDL_FUNCTIONS(X)                                                                             \
    X(SetHint)                                                                                               \
    X(GetError)                                                                                              \
    X(InitSubSystem)                                                                                         \
    X(QuitSubSystem)                                                                                         \
    X(GetDisplayUsableBounds)                                                                                \
    X(CreateWindow)                                                                                          \
    X(DestroyWindow)                                                                                         \
    X(GetWindowSurface)                                                                                      \
    X(UpdateWindowSurface)                                                                                   \
    X(UpdateWindowSurfaceRects)                                                                              \
    X(CreateRGBSurfaceWithFormatFrom)                                                                        \
    X(FreeSurface)                                                                                           \
    X(SetSurfaceBlendMode)                                                                                   \
    X(UpperBlit)                                                                                             \
    X(StartTextInput)                                                                                        \
    X(StopTextInput)                                                                                         \
    X(PollEvent)                                                                                             \
    X(GetMouseState)                                                                                         \
    X(GetNumAudioDevices)                                                                                    \
    X(RWFromFile)                                                                                            \
    X(LoadWAV_RW)                                                                                            \
    X(FreeWAV)                                                                                               \
    X(OpenAudioDevice)                                                                                       \
    X(PauseAudioDevice)                                                                                      \
    X(CloseAudioDevice)

#define KORVANE_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
    KORVANE_SDL_FUNCTIONS(KORVANE_SDL_POINTER)
#undef KORVANE_SDL_POINTER
    // Declared in SDL_syswm.h, which brings the X headers and their names along.
    SDL_bool (*GetWindowWMInfo)(SDL_Window*, struct SDL_SysWMinfo*) = nullptr;

  private:
    SdlLibrary() = default;
};
