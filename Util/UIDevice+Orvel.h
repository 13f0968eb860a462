#pragma once

#include "Util/NSBundle+Orvel.h"

#include <optional>
#include <string>
#include <string_view>

// Facts about the device the app runs on. The model and system version the app reports
// are build settings; the machine and the network interfaces are this computer's.
namespace Orvel {

// The interface idiom follows the reported model: a pad model is a pad, anything else
// a phone.
bool isPhone();
bool isPad();
// The link-level address of the network interface "en0" as six upper-case hexadecimal
// pairs joined by ":"; nothing, after one log line, when there is no such interface or
// its address cannot be read.
std::optional<std::string> MACAddress();
std::optional<std::string> MACAddress(std::string_view interfaceName);
// The system version's leading number cut to an integer (7.1 gives 7).
int bigVersion();
// The hardware model identifier the app reports, such as "iPhone5,2".
std::string getCurrentDeviceModel();
// Whether the system version is at least 7.0.
bool iOS7();
// A readable name of the machine identifier; an unknown identifier is answered as it
// is, after the log line "NOTE: Unknown device type: <identifier>".
std::string deviceType();
std::string deviceType(std::string_view identifier);
std::string provider();
// Whether the operating system is taken to be modified: the "jailbroken" setting,
// off unless a settings file turns it on.
bool isJailbroken();
// Plays the vibration system sound.
void playVibrate();
// Plays the application resource of that name (no type) as a system sound; nothing
// when there is no such resource. The registration is kept for the process's life.
void playEffect(std::string_view name);
// The text on the application pasteboard of that name (created when missing); when it
// holds no text, a new upper-case UUID is put on it and returned. Nothing for an empty
// name, which names no pasteboard.
std::optional<std::string> getUUID(std::string_view pasteboardName);

} // namespace Orvel
