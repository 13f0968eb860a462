#pragma once

#include "Platform/UI/UIScrollView.h"

// A scroll view that scrolls like any other and also hands its touches to its next
// responder, so the view behind it (a screen that ends editing on a touch, say) hears
// of them. Cancelled touches are
// handed on like ended ones, so the next responder never waits for an end that does not
// come.
class WBScrollView : public UIScrollView {
  public:
    static std::shared_ptr<WBScrollView> create(CGRect frame = CGRectZero) {
        return make<WBScrollView>(frame);
    }

    // The scroll view's own dragging first, then the same touches handed on.
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
};
