/*
 * Applies the scaled font to the button's title label once, while the button is being made.
 */
#include "Util/AutoFontButton.h"

#include "Platform/UI/UILabel.h"
#include "Util/AutoFont.h"

void AutoFontButton::initWithFrame(CGRect frame) {
    UIButton::initWithFrame(frame);
    if (auto scaled = autoScaledFont(titleLabel()->font()))
        titleLabel()->setFont(*scaled);
}

std::shared_ptr<AutoFontButton> AutoFontButton::createWithCoder(CGRect frame, const UIFont& font) {
    auto button = std::make_shared<AutoFontButton>();
    // The qualified call bypasses this class's override, which would scale the default title font
    // first.
    button->UIButton::initWithFrame(frame);
    button->titleLabel()->setFont(font);
    if (auto scaled = autoScaledFont(font))
        button->titleLabel()->setFont(*scaled);
    return button;
}
