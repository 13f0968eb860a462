#pragma once

#include "Platform/UI/UILabel.h"

// A label whose font grows with the screen: when it is made, on a screen larger than
// the one the app was laid out for, its font becomes the regular system font of the old
// size times the screen scale factor (a bold font turns regular). A font set afterwards
// is not scaled.
//
// create() is the path of code; createWithCoder() is the path of interface builders,
// which scales the builder's font as the label is made.
class AutoFontLabel : public UILabel {
  public:
    static std::shared_ptr<AutoFontLabel> create(CGRect frame = CGRectZero) {
        return make<AutoFontLabel>(frame);
    }
    static std::shared_ptr<AutoFontLabel> createWithCoder(CGRect frame, const UIFont& font);
    void initWithFrame(CGRect frame) override;
};
