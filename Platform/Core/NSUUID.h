#pragma once

#include <string>

// NSUUID makes random (version 4) UUIDs in the platform's text form: 36 characters,
// upper-case hexadecimal in groups of 8-4-4-4-12. The bits come from the operating
// system's random source. Thread-safe.
class NSUUID {
  public:
    static std::string UUIDString();
};
