/*
 * Sends each line to the installed sink, or to standard error when there is none, with one mutex
 * guarding both the choice and the writing.
 */
#include "Platform/Core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace {
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}
Log::Sink& currentSink() {
    static Log::Sink sink;
    return sink;
}
const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}
} // namespace

// The sink runs with the lock held, so it must not log or replace the sink itself.
void Log::write(LogLevel level, std::string_view line) {
    std::lock_guard lock(sinkMutex());
    if (currentSink()) {
        currentSink()(level, line);
        return;
    }
    std::fprintf(stderr, "korvane %s: %.*s\n", levelName(level), static_cast<int>(line.size()), line.data());
}

Log::Sink Log::setSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    return std::exchange(currentSink(), std::move(sink));
}
