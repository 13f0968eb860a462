#pragma once

#include <string>
#include <string_view>

// The text shown for a key of the app's string tables. The app ships its texts in one
// language, written where they are used, and no table: every key stands for itself.
// This is the one place to change when a table is added.
std::string localizedString(std::string_view key);
