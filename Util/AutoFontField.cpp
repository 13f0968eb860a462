/*
 * Sets up a text field and replaces its font once with the scaled one, if there is one.
 */
#include "Util/AutoFontField.h"

#include "Util/AutoFont.h"

void AutoFontField::initWithFrame(CGRect frame) {
    UITextField::initWithFrame(frame);
    if (auto scaled = autoScaledFont(font()))
        setFont(*scaled);
}

std::shared_ptr<AutoFontField> AutoFontField::createWithCoder(CGRect frame, const UIFont& font) {
    auto field = std::make_shared<AutoFontField>();
    // Calls the base version directly, so only the font passed in is scaled.
    field->UITextField::initWithFrame(frame);
    field->setFont(font);
    if (auto scaled = autoScaledFont(font))
        field->setFont(*scaled);
    return field;
}
