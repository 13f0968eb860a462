#pragma once

#include <string>
#include <string_view>

// PaxUtil gathers small class operations over texts, JSON, preferences and images. It
// has no instances and keeps no state; everything runs on the calling thread.
class PaxUtil {
  public:
    PaxUtil() = delete;

    // The key with its first character raised to upper case (uppercase) or lowered, the
    // rest unchanged: "id" gives "Id", "Name" with lower case gives "name". Only ASCII
    // letters change case; an empty key stays empty.
    static std::string getModelKey(std::string_view key, bool uppercase);
};
