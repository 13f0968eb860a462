#pragma once

#include "Platform/Graphics/UIColor.h"
#include "Platform/Graphics/UIFont.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// A range of characters counted in UTF-16 units, the unit of every text length in the
// system (Value::length), so that a range built from lengths covers the characters meant.
struct NSRange {
    size_t location = 0;
    size_t length = 0;
    bool operator==(const NSRange&) const = default;
};
inline NSRange NSMakeRange(size_t location, size_t length) {
    return {location, length};
}

enum NSUnderlineStyle : int {
    NSUnderlineStyleNone = 0,
    NSUnderlineStyleSingle = 1,
    NSUnderlineStyleDouble = 9
};

// The character attributes the app uses. An unset attribute falls back to the
// view's own font or colour when the text is drawn.
struct NSAttributes {
    std::optional<UIFont> font;
    std::optional<UIColor> foregroundColor;
    std::optional<UIColor> backgroundColor;
    std::optional<int> underlineStyle;
    std::optional<UIColor> underlineColor;

    // Sets every attribute that `other` sets.
    void merge(const NSAttributes& other);
    bool operator==(const NSAttributes&) const = default;
};

// NSAttributedString is UTF-8 text with character attributes over ranges of it. It is a
// plain value and may be changed in place (it is also the mutable kind). Ranges count
// UTF-16 units; a range reaching past the end is cut at the end.
class NSAttributedString {
  public:
    struct Run {
        NSRange range;
        NSAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    NSAttributedString() = default;
    explicit NSAttributedString(std::string text, const NSAttributes& attributes = {});

    const std::string& string() const { return m_text; }
    // Length in UTF-16 units.
    size_t length() const;

    void addAttributes(const NSAttributes& attributes, NSRange range);
    void setAttributes(const NSAttributes& attributes, NSRange range);
    void addFont(const UIFont& font, NSRange range);
    void addForegroundColor(const UIColor& color, NSRange range);
    void addUnderline(int style, NSRange range);
    void append(const NSAttributedString& other);

    NSAttributes attributesAtIndex(size_t index) const;
    // The text cut into runs of equal attributes, in order, covering the whole text.
    const std::vector<Run>& runs() const { return m_runs; }
    // The UTF-8 byte offset of a UTF-16 index (clamped to the text).
    size_t byteOffset(size_t utf16Index) const;

    bool operator==(const NSAttributedString&) const = default;

  private:
    void applyAttributes(const NSAttributes& attributes, NSRange range, bool replace);
    void splitAt(size_t index);
    void coalesce();
    std::string m_text;
    std::vector<Run> m_runs;
};
