#include "Platform/Graphics/FontConfiguration.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <dlfcn.h>
#include <future>
#include <mutex>

namespace {

struct Loading {
    std::once_flag started;
    std::shared_future<void> done;
    std::atomic<bool> ready{false};
};

Loading& loading() {
    static Loading state;
    return state;
}

// fontconfig is not linked: pango brings it. Linked, it would come early in the order in
// which the loader looks up every symbol at start, and every start (the usage alone
// included) would do about 1% more work; its functions are found in pango's copy.
template <typename Function>
Function* fontconfigFunction(void* library, const char* name) {
    return library ? reinterpret_cast<Function*>(dlsym(library, name)) : nullptr;
}

void load() {
    void* library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
    auto create = fontconfigFunction<decltype(FcConfigCreate)>(library, "FcConfigCreate");
    auto parseAndLoad = fontconfigFunction<decltype(FcConfigParseAndLoad)>(library, "FcConfigParseAndLoad");
    auto buildFonts = fontconfigFunction<decltype(FcConfigBuildFonts)>(library, "FcConfigBuildFonts");
    auto setCurrent = fontconfigFunction<decltype(FcConfigSetCurrent)>(library, "FcConfigSetCurrent");
    auto destroy = fontconfigFunction<decltype(FcConfigDestroy)>(library, "FcConfigDestroy");
    FcConfig* config = create && parseAndLoad && buildFonts && setCurrent && destroy ? create() : nullptr;
    if (config) {
        // The configuration file fontconfig's own start reads (FONTCONFIG_FILE, else its
        // fonts.conf), then the fonts; becoming current takes a reference of its own.
        if (parseAndLoad(config, nullptr, FcTrue) && buildFonts(config))
            setCurrent(config);
        destroy(config);
    }
    if (library)
        dlclose(library);
}

} // namespace

void FontConfiguration::loadInBackground() {
    Loading& state = loading();
    std::call_once(state.started, [&] { state.done = std::async(std::launch::async, load).share(); });
}

void FontConfiguration::ensureLoaded() {
    Loading& state = loading();
    if (state.ready.load(std::memory_order_acquire))
        return;
    std::call_once(state.started, [&] {
        load();
        std::promise<void> loaded;
        loaded.set_value();
        state.done = loaded.get_future().share();
    });
    state.done.wait();
    state.ready.store(true, std::memory_order_release);
}
