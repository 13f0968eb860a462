/*
 * Hands the key back unchanged, as a string of its own.
 */
#include "Util/LocalizedString.h"

std::string localizedString(std::string_view key) {
    return std::string(key);
}
