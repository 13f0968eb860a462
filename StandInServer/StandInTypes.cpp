#include "StandInServer/StandInTypes.h"

#include <strings.h>

namespace {

std::optional<std::string> find(const StandInFields& fields, std::string_view name, bool ignoreCase) {
    for (auto& [key, value] : fields) {
        if (ignoreCase ? (key.size() == name.size() && strncasecmp(key.data(), name.data(), key.size()) == 0)
                       : key == name)
            return value;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> ReceivedPart::header(std::string_view name) const {
    return find(headers, name, true);
}

std::optional<std::string> ReceivedRequest::header(std::string_view name) const {
    return find(headers, name, true);
}

std::optional<std::string> ReceivedRequest::field(std::string_view name) const {
    return find(fields, name, false);
}

StandInJson ApiAnswer::envelope() const {
    StandInJson json = StandInJson::object();
    json["code"] = code;
    if (msg)
        json["msg"] = *msg;
    if (data)
        json["data"] = *data;
    return json;
}
