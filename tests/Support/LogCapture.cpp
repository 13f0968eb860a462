/*
 * Swaps the global Log sink for one that appends to a vector, and the readers take the same mutex
 * as that sink, so lines may arrive while a test reads.
 */
#include "tests/Support/LogCapture.h"

LogCapture::LogCapture() {
    m_previous = Log::setSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(m_mutex);
        m_lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    // Captures that overlap must be destroyed in reverse order of creation, or this puts back a
    // sink that points at a dead capture.
    Log::setSink(std::move(m_previous));
}

std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

std::string LogCapture::text() const {
    std::lock_guard lock(m_mutex);
    std::string all;
    for (const Line& line : m_lines) {
        all += line.text;
        all += '\n';
    }
    return all;
}

bool LogCapture::contains(std::string_view fragment) const {
    std::lock_guard lock(m_mutex);
    for (const Line& line : m_lines) {
        if (line.text.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

void LogCapture::clear() {
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}
