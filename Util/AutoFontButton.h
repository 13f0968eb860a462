#pragma once

#include "Platform/UI/UIButton.h"

// A button whose title font grows with the screen, by the rule of AutoFontLabel.
class AutoFontButton : public UIButton {
  public:
    static std::shared_ptr<AutoFontButton> create(CGRect frame = CGRectZero) {
        return make<AutoFontButton>(frame);
    }
    static std::shared_ptr<AutoFontButton> createWithCoder(CGRect frame, const UIFont& font);
    void initWithFrame(CGRect frame) override;
};
