#pragma once

#include "Util/NSBundle+Orvel.h"

#include <filesystem>
#include <functional>

namespace Orvel {

// Removes everything below the directory on the calling thread; the directory itself
// stays. Links are removed, never followed. Errors are ignored: what cannot be removed
// stays. Then calls `complete` when one is given.
void clearDirectory(const std::filesystem::path& directory, const std::function<void()>& complete = {});

} // namespace Orvel
