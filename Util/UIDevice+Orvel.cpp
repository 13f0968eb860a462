/*
 * Answers questions about the device and plays short sounds. Model, system version and the
 * jailbroken flag come from the shared settings, while the machine name and network address are
 * asked of the kernel on each call. The pad and phone tests rest on the model string, and the
 * version tests on one numeric reading of the version text. The functions keep no state of their
 * own here.
 */
#include "Util/UIDevice+Orvel.h"

#include "Platform/Core/Bundle.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/Value.h"
#include "Platform/Services/SystemSound.h"
#include "Util/NSString+Orvel.h"

#include <cstdio>
#include <cstring>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <utility>

namespace {

// Matched by exact, case-sensitive comparison from the top, so each identifier should appear once:
// a second entry for it would never be reached.
constexpr std::pair<std::string_view, std::string_view> deviceNames[] = {
    {"iPhone1,1", "iPhone 1G"},
    {"iPhone1,2", "iPhone 3G"},
    {"iPhone2,1", "iPhone 3GS"},
    {"iPhone3,1", "iPhone 4"},
    {"iPhone3,2", "Verizon iPhone 4"},
    {"iPhone3,3", "iPhone 4 (CDMA)"},
    {"iPhone4,1", "iPhone 4s"},
    {"iPhone5,1", "iPhone 5 (GSM/WCDMA)"},
    {"iPhone5,2", "iPhone 5 (CDMA)"},
    {"iPhone5,3", "iPhone 5c (GSM/CDMA)"},
    {"iPhone5,4", "iPhone 5c (GSM)"},
    {"iPhone6,1", "iPhone 5s (GSM)"},
    {"iPhone6,2", "iPhone 5s (GSM/CDMA)"},
    {"iPod1,1", "iPod Touch 1G"},
    {"iPod2,1", "iPod Touch 2G"},
    {"iPod3,1", "iPod Touch 3G"},
    {"iPod4,1", "iPod Touch 4G"},
    {"iPod5,1", "iPod Touch 5G"},
    {"iPad1,1", "iPad"},
    {"iPad2,1", "iPad 2 (WiFi)"},
    {"iPad2,2", "iPad 2 (GSM)"},
    {"iPad2,3", "iPad 2 (CDMA)"},
    {"iPad2,4", "iPad 2 New"},
    {"iPad2,5", "iPad Mini (WiFi)"},
    {"iPad3,1", "iPad 3 (WiFi)"},
    {"iPad3,2", "iPad 3 (CDMA)"},
    {"iPad3,3", "iPad 3 (GSM)"},
    {"iPad3,4", "iPad 4 (WiFi)"},
    {"i386", "Simulator"},
    {"x86_64", "Simulator"},
};

double systemVersionNumber() {
    return Value::doubleReading(std::string_view(Settings::shared().systemVersion()));
}

} // namespace

namespace Orvel {

bool isPad() {
    return getCurrentDeviceModel().starts_with("iPad");
}

bool isPhone() {
    return !isPad();
}

std::optional<std::string> MACAddress() {
    return MACAddress("en0");
}

std::optional<std::string> MACAddress(std::string_view interfaceName) {
    std::string name(interfaceName);
    // IFNAMSIZ counts the terminating zero, so a name must be shorter than it. This check also
    // keeps the copy into ifr_name below within its bounds.
    if (name.size() >= IFNAMSIZ || if_nametoindex(name.c_str()) == 0) {
        Log::error("if_nametoindex error");
        return std::nullopt;
    }
    // The socket is only a handle for the ioctl; nothing is sent through it.
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        Log::error("sysctl, take 1");
        return std::nullopt;
    }
    // Zeroing the request leaves a terminator after the copied name, which is copied without its
    // own.
    ifreq request{};
    std::memcpy(request.ifr_name, name.c_str(), name.size());
    int result = ioctl(fd, SIOCGIFHWADDR, &request);
    // Closed before the result is looked at, so the failure path releases the descriptor too.
    close(fd);
    if (result < 0) {
        Log::error("sysctl, take 2");
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(request.ifr_hwaddr.sa_data);
    // Six pairs take 12 characters, the five colons 5 and the terminator 1: 18 in all.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1], bytes[2], bytes[3],
                  bytes[4], bytes[5]);
    return std::string(text);
}

int bigVersion() {
    double version = systemVersionNumber();
    // Casting a double outside the int range is undefined, so the range is tested first. NaN fails
    // both comparisons and also gives 0.
    return version >= -2147483648.0 && version < 2147483648.0 ? static_cast<int>(version) : 0;
}

std::string getCurrentDeviceModel() {
    return Settings::shared().deviceModel();
}

bool iOS7() {
    return systemVersionNumber() >= 7.0;
}

std::string deviceType() {
    utsname system{};
    if (uname(&system) != 0)
        return deviceType("");
    // The kernel's machine name is used here, not the model from the settings: on a 64-bit PC it
    // is "x86_64", which the table names "Simulator".
    return deviceType(system.machine);
}

std::string deviceType(std::string_view identifier) {
    for (const auto& [known, name] : deviceNames)
        if (known == identifier)
            return std::string(name);
    Log::info("NOTE: Unknown device type: " + std::string(identifier));
    return std::string(identifier);
}

std::string provider() {
    return "Apple";
}

bool isJailbroken() {
    return Settings::shared().jailbroken();
}

void playVibrate() {
    SystemSound::playSystemSound(SystemSound::Vibrate);
}

void playEffect(std::string_view name) {
    auto path = Bundle::main().pathForResource(name, "");
    if (!path)
        return;
    // A file that cannot be registered as a sound is passed over silently, like a missing one.
    if (auto sound = SystemSound::createSystemSoundID(*path))
        SystemSound::playSystemSound(*sound);
}

std::optional<std::string> getUUID(std::string_view pasteboardName) {
    return pasteboardTextOrNewUUID(pasteboardName, false);
}

} // namespace Orvel
