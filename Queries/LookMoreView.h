#pragma once

#include "Platform/UI/UIView.h"

#include <functional>
#include <memory>

class UIButton;
class UILabel;

// LookMoreView is the footer under a just-made valuation in the valuation history: a
// grey band over a white strip framed by two lines that reads "查看更早估价记录...".
// Only the strip is a tap target; a tap calls `action`, which the list sets to load the
// whole history. Main thread only.
class LookMoreView : public UIView {
  public:
    static std::shared_ptr<LookMoreView> create(CGRect frame) { return make<LookMoreView>(frame); }

    // Holds its screen weakly: the list owns the footer.
    std::function<void()> action;
    std::shared_ptr<UIView> view;
    std::shared_ptr<UILabel> label;
    std::shared_ptr<UIButton> button;

    void initWithFrame(CGRect frame) override;
    // The button's action: calls `action` when it is set.
    void tapped();
};
