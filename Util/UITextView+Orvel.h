#pragma once

#include <optional>
#include <string>

class UITextView;

// A grey placeholder text for multi-line text views. The placeholder is a subview of
// the text view with the tag PlaceholderTag: a text view of its own that takes no
// touches and cannot be edited. It keeps the frame, font and alignment it got when it
// was made. Nothing watches the text: the text view's owner calls didTextChange after
// each change.
namespace Orvel {

inline constexpr int PlaceholderTag = 256;

// Makes the placeholder on the first call, then sets its text.
void setPlaceholder(UITextView& textView, const std::string& placeholder);
// The placeholder's text; nothing when there is no placeholder yet.
std::optional<std::string> placeholder(const UITextView& textView);
// Shows the placeholder while the text view is empty and hides it while it has text.
void didTextChange(UITextView& textView);
// For the text view's should-change question: a replacement that is exactly one line
// feed ends editing (the text view resigns first responder) and answers true.
bool shouldEndOnReturn(UITextView& textView, const std::string& replacement);

} // namespace Orvel
