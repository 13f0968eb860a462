#pragma once

#include <functional>
#include <string_view>

// Log writes one diagnostic line at a time to standard error, or to a sink that a
// test installs to capture them. It is safe from any thread. Nothing secret may be
// written here: callers log what happened, never tokens, passwords or keys.
enum class LogLevel { Debug, Info, Warning, Error };

class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void write(LogLevel level, std::string_view line);
    static void debug(std::string_view line) { write(LogLevel::Debug, line); }
    static void info(std::string_view line) { write(LogLevel::Info, line); }
    static void warning(std::string_view line) { write(LogLevel::Warning, line); }
    static void error(std::string_view line) { write(LogLevel::Error, line); }

    // Replaces the destination of every line; an empty sink restores standard error.
    // Returns the sink that was installed before.
    static Sink setSink(Sink sink);
};
