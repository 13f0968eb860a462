#pragma once

class SdlLibrary;
struct SDL_Window;

// The file descriptor of the window's connection to the X display, which becomes
// readable when the desktop has events for it; -1 under another video driver. Kept in
// a file of its own because the X headers it needs define names (None, Bool, Status)
// that clash with the app's.
int displayConnectionFd(const SdlLibrary& sdl, SDL_Window* window);
