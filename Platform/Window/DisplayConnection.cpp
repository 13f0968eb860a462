/*
 * Asks SDL for the window's native handles and returns the descriptor of its X11 connection, or -1
 * when SDL cannot supply one.
 */
#include "Platform/Window/DisplayConnection.h"

#include "Platform/Services/SdlLibrary.h"

#include <SDL_syswm.h>

int displayConnectionFd(const SdlLibrary& sdl, SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL reads this version to learn the layout the caller expects, so it must be set before the
    // call.
    SDL_VERSION(&info.version);
    if (sdl.GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return ConnectionNumber(info.info.x11.display);
#else
    (void)sdl;
    (void)window;
#endif
    return -1;
}
