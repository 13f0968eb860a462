#include "Util/PaxUtil.h"

std::string PaxUtil::getModelKey(std::string_view key, bool uppercase) {
    std::string result(key);
    if (!result.empty()) {
        char& c = result[0];
        if (uppercase && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!uppercase && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}
