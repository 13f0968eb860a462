// Loads any bytes as the settings overlay file, and again as the shipped defaults,
// through the same path the app's start-up takes. A bad file must give an error
// naming the file, and no error may quote a secret the file holds. Nothing may crash,
// hang or leak, and no log line may quote a secret either. Longer runs: see "Fuzzing"
// in the README.
#include "Platform/Core/Log.h"
#include "Platform/Core/Settings.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

// A folder of this process's own, so no other user can plant or redirect the files.
const fs::path& folder() {
    static const fs::path path = [] {
        std::string pattern = (fs::temp_directory_path() / "korvane-fuzz-settings-XXXXXX").string();
        require(::mkdtemp(pattern.data()) != nullptr);
        std::atexit([] { fs::remove_all(folder()); });
        return fs::path(pattern);
    }();
    return path;
}

void write(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The secrets of the input being tried, where it reads as a settings object.
std::vector<std::string> secrets;

void requireNoSecretIn(std::string_view text) {
    for (const auto& secret : secrets)
        require(text.find(secret) == std::string_view::npos);
}

void rememberSecrets(std::string_view input) {
    secrets.clear();
    auto parsed = Value::parse(input);
    if (!parsed || !parsed->isObject())
        return;
    for (auto key : {Settings::AlipayRSAPrivateKey, Settings::WXPayMerchantKey}) {
        // Shorter texts could stand in any message by chance.
        if (auto secret = parsed->get(key).str(); secret && secret->size() >= 8)
            secrets.push_back(*secret);
    }
}

void check(const std::optional<Error>& error) {
    if (!error)
        return;
    std::string description = error->localizedDescription();
    require(description.find("settings file \"") == 0);
    requireNoSecretIn(description);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const fs::path defaults = folder() / "defaults.json";
    const fs::path overlay = folder() / "overlay.json";
    // Every line logged while loading is checked, and none reaches the terminal.
    static const bool silenced = [] {
        Log::setSink([](LogLevel, std::string_view line) { requireNoSecretIn(line); });
        return true;
    }();
    (void)silenced;
    write(defaults, "{}");
    write(overlay, input);
    rememberSecrets(input);
    check(Settings::shared().load(defaults, overlay));
    check(Settings::shared().load(overlay, std::nullopt));
    return 0;
}
