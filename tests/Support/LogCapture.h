#pragma once

#include "Platform/Core/Log.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// LogCapture collects every Log line written while it lives, from any thread, instead
// of printing it; the sink that was installed before comes back when it is destroyed.
class LogCapture {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const;
    // Every line's text, one per line.
    std::string text() const;
    // Whether some line contains `fragment`.
    bool contains(std::string_view fragment) const;
    void clear();

  private:
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
    Log::Sink m_previous;
};
