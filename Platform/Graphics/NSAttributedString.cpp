/*
 * Keeps one string and a list of attribute runs that cover it end to end, counted in UTF-16 units.
 * Every attribute change goes through applyAttributes, which cuts runs at the edges of the range,
 * changes the runs inside it and joins equal neighbours again. The joining also gives each text
 * one form, so the defaulted comparison does not depend on how the attributes were built up.
 */
#include "Platform/Graphics/NSAttributedString.h"

#include "Platform/Graphics/Utf16Text.h"

#include <algorithm>

// An attribute unset in `other` leaves ours alone, so merging cannot clear one.
// NSUnderlineStyleNone is a set value and does replace an earlier underline.
void NSAttributes::merge(const NSAttributes& other) {
    if (other.font)
        font = other.font;
    if (other.foregroundColor)
        foregroundColor = other.foregroundColor;
    if (other.backgroundColor)
        backgroundColor = other.backgroundColor;
    if (other.underlineStyle)
        underlineStyle = other.underlineStyle;
    if (other.underlineColor)
        underlineColor = other.underlineColor;
}

NSAttributedString::NSAttributedString(std::string text, const NSAttributes& attributes)
    : m_text(std::move(text)) {
    // Empty text gets no run, so the attributes passed with it are not kept.
    size_t total = length();
    if (total > 0)
        m_runs.push_back({{0, total}, attributes});
}

size_t NSAttributedString::length() const {
    return Utf16Text::length(m_text);
}

size_t NSAttributedString::byteOffset(size_t utf16Index) const {
    return Utf16Text::byteOffset(m_text, utf16Index);
}

// Makes `index` a run boundary: a run {0, 10} split at 4 becomes {0, 4} and {4, 6}. An index
// already on a boundary, or at either end of the text, changes nothing.
void NSAttributedString::splitAt(size_t index) {
    for (size_t i = 0; i < m_runs.size(); ++i) {
        Run& run = m_runs[i];
        size_t end = run.range.location + run.range.length;
        if (index > run.range.location && index < end) {
            // The tail is built and the run shortened before the insert, which may move the
            // vector's storage and leave `run` dangling.
            Run tail{{index, end - index}, run.attributes};
            run.range.length = index - run.range.location;
            m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
            return;
        }
    }
}

// Adds up lengths only, so it relies on the runs being in order and without gaps.
void NSAttributedString::coalesce() {
    std::vector<Run> merged;
    for (const Run& run : m_runs) {
        if (!merged.empty() && merged.back().attributes == run.attributes)
            merged.back().range.length += run.range.length;
        else
            merged.push_back(run);
    }
    m_runs = std::move(merged);
}

void NSAttributedString::applyAttributes(const NSAttributes& attributes, NSRange range, bool replace) {
    size_t total = length();
    size_t start = std::min(range.location, total);
    size_t end = std::min(total, start + range.length);
    if (start >= end)
        return;
    splitAt(start);
    splitAt(end);
    for (Run& run : m_runs) {
        // After the two splits no run straddles an edge of the range, so this skips only runs
        // wholly outside it.
        if (run.range.location < start || run.range.location + run.range.length > end)
            continue;
        if (replace)
            run.attributes = attributes;
        else
            run.attributes.merge(attributes);
    }
    coalesce();
}

void NSAttributedString::addAttributes(const NSAttributes& attributes, NSRange range) {
    applyAttributes(attributes, range, false);
}

void NSAttributedString::setAttributes(const NSAttributes& attributes, NSRange range) {
    applyAttributes(attributes, range, true);
}

void NSAttributedString::addFont(const UIFont& font, NSRange range) {
    NSAttributes attributes;
    attributes.font = font;
    addAttributes(attributes, range);
}

void NSAttributedString::addForegroundColor(const UIColor& color, NSRange range) {
    NSAttributes attributes;
    attributes.foregroundColor = color;
    addAttributes(attributes, range);
}

void NSAttributedString::addUnderline(int style, NSRange range) {
    NSAttributes attributes;
    attributes.underlineStyle = style;
    addAttributes(attributes, range);
}

void NSAttributedString::append(const NSAttributedString& other) {
    // Taken before the text grows, since the appended runs start where the old text ended.
    size_t offset = length();
    m_text += other.m_text;
    for (Run run : other.m_runs) {
        run.range.location += offset;
        m_runs.push_back(run);
    }
    coalesce();
}

// An index at or past the end gives attributes with nothing set.
NSAttributes NSAttributedString::attributesAtIndex(size_t index) const {
    for (const Run& run : m_runs) {
        if (index >= run.range.location && index < run.range.location + run.range.length)
            return run.attributes;
    }
    return {};
}
