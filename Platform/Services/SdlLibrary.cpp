/*
 * Opens SDL2 with dlopen on the first call and fills a table of function pointers, one dlsym
 * lookup per name. The outcome, good or bad, sits in one function-local static, so a failed load
 * is not tried again and later callers get the same reason.
 */
#include "Platform/Services/SdlLibrary.h"

#include <dlfcn.h>

namespace {

struct Loaded {
    const SdlLibrary* library = nullptr;
    std::string error;
};

} // namespace

const SdlLibrary* SdlLibrary::load(std::string* error) {
    static const Loaded loaded = [] {
        Loaded result;
        // Never closed: SDL keeps threads and handlers of its own until the process ends.
        void* handle = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (!handle) {
            const char* reason = dlerror();
            result.error = reason ? reason : "SDL2 cannot be loaded";
            return result;
        }
        static SdlLibrary library;
#define KORVANE_SDL_RESOLVE(name)                                                                            \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, "SDL_" #name));                    \
    if (!library.name) {                                                                                     \
        result.error = "SDL2 has no SDL_" #name;                                                             \
        return result;                                                                                       \
    }
        // The first name that is not found returns from the lambda while result.library is still
        // null, so no caller is handed a half-filled table.
        KORVANE_SDL_FUNCTIONS(KORVANE_SDL_RESOLVE)
        KORVANE_SDL_RESOLVE(GetWindowWMInfo)
#undef KORVANE_SDL_RESOLVE
        result.library = &library;
        return result;
    }();
    if (!loaded.library && error)
        *error = loaded.error;
    return loaded.library;
}
