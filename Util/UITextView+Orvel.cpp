/*
 * Keeps a grey hint text inside a text view as a tagged subview. The functions that need the hint
 * look it up again by its tag on each call, so nothing is stored outside the view tree. Only
 * setPlaceholder creates it; before that, reading it answers nothing and didTextChange has no
 * effect.
 */
#include "Util/UITextView+Orvel.h"

#include "Platform/UI/UITextView.h"

namespace {

std::shared_ptr<UITextView> placeholderView(const UITextView& textView) {
    for (auto& subview : textView.subviews()) {
        if (subview->tag() == Orvel::PlaceholderTag) {
            // A subview with the same tag but another type is passed over, and the search goes on.
            if (auto view = std::dynamic_pointer_cast<UITextView>(subview))
                return view;
        }
    }
    return nullptr;
}

} // namespace

namespace Orvel {

void setPlaceholder(UITextView& textView, const std::string& text) {
    auto view = placeholderView(textView);
    if (!view) {
        view = UITextView::create(textView.bounds());
        view->setTag(PlaceholderTag);
        view->setEditable(false);
        view->setUserInteractionEnabled(false);
        view->setFont(textView.font());
        view->setTextAlignment(textView.textAlignment());
        view->setTextColor(UIColor::lightGrayColor());
        view->setBackgroundColor(UIColor::clearColor());
        textView.addSubview(view);
    }
    // The hidden state is not touched here, so a text view that already has text needs a
    // didTextChange call afterwards.
    view->setText(text);
}

std::optional<std::string> placeholder(const UITextView& textView) {
    if (auto view = placeholderView(textView))
        return view->text();
    return std::nullopt;
}

void didTextChange(UITextView& textView) {
    if (auto view = placeholderView(textView))
        view->setHidden(!textView.text().empty());
}

bool shouldEndOnReturn(UITextView& textView, const std::string& replacement) {
    if (replacement != "\n")
        return false;
    textView.resignFirstResponder();
    return true;
}

} // namespace Orvel
