/*
 * Stores a message in the user info only when it is not empty; without one, localizedDescription
 * builds a text from the domain and code.
 */
#include "Platform/Core/Error.h"

Error::Error(std::string domain, int64_t code, std::string description)
    : domain(std::move(domain)), code(code) {
    if (!description.empty())
        userInfo.set("NSLocalizedDescription", Value(std::move(description)));
}

std::string Error::localizedDescription() const {
    if (auto text = userInfo.get("NSLocalizedDescription").str())
        return *text;
    return "The operation couldn't be completed. (" + domain + " error " + std::to_string(code) + ".)";
}
