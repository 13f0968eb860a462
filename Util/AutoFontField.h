#pragma once

#include "Platform/UI/UITextField.h"

// A text field whose font grows with the screen, by the rule of AutoFontLabel.
class AutoFontField : public UITextField {
  public:
    static std::shared_ptr<AutoFontField> create(CGRect frame = CGRectZero) {
        return make<AutoFontField>(frame);
    }
    static std::shared_ptr<AutoFontField> createWithCoder(CGRect frame, const UIFont& font);
    void initWithFrame(CGRect frame) override;
};
