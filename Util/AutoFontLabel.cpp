/*
 * Sets up a label and swaps its font once for the scaled one, if there is one.
 */
#include "Util/AutoFontLabel.h"

#include "Util/AutoFont.h"

void AutoFontLabel::initWithFrame(CGRect frame) {
    UILabel::initWithFrame(frame);
    if (auto scaled = autoScaledFont(font()))
        setFont(*scaled);
}

std::shared_ptr<AutoFontLabel> AutoFontLabel::createWithCoder(CGRect frame, const UIFont& font) {
    auto label = std::make_shared<AutoFontLabel>();
    // Skips this class's override, so scaling starts from the given font.
    label->UILabel::initWithFrame(frame);
    label->setFont(font);
    if (auto scaled = autoScaledFont(font))
        label->setFont(*scaled);
    return label;
}
