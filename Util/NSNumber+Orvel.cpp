#include "Util/NSNumber+Orvel.h"

#include <cstdio>

namespace Orvel {

std::string numberText(float value) {
    // Seven significant digits are all a float carries; %g drops the trailing zeros.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

} // namespace Orvel
