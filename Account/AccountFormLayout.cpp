/*
 * Builds the shared pieces of the account forms as views added straight to the caller's parent
 * view. The functions are static and keep no state, so a form calls them in any order and holds on
 * to what it needs from the returned field or button. One flag picks the colour set for a piece,
 * and the caller wires up targets and delegates itself.
 */
#include "Account/AccountFormLayout.h"

#include "Platform/Graphics/NSAttributedString.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UIView.h"
#include "Util/HUDView.h"

std::shared_ptr<UITextField> AccountFormLayout::addField(UIView& parent, CGRect frame,
                                                         std::shared_ptr<UIImage> icon, bool onBlue) {
    auto row = UIView::create(frame);
    row->layer().setCornerRadius(5);
    row->layer().setBorderWidth(1);
    if (onBlue) {
        row->setBackgroundColor(UIColor::colorWithWhite(1, 0.12));
        row->layer().setBorderColor(UIColor(137 / 255.0, 198 / 255.0, 238 / 255.0));
    } else {
        row->setBackgroundColor(UIColor::whiteColor());
        row->layer().setBorderColor(UIColor(220 / 255.0, 220 / 255.0, 220 / 255.0));
    }
    parent.addSubview(row);

    // The icon is centred vertically and the field starts to its right. In a 280 by 44 row the
    // icon takes x 12 to 32 at y 12, and the field starts at 44 and is 280 - 54 = 226 wide,
    // leaving 10 free at the right edge.
    CGFloat iconSize = 20;
    auto iconView = UIImageView::createWithImage(std::move(icon));
    iconView->setFrame(CGRectMake(12, (frame.size.height - iconSize) / 2, iconSize, iconSize));
    row->addSubview(iconView);

    auto field = UITextField::create(CGRectMake(44, 0, frame.size.width - 54, frame.size.height));
    field->setTextColor(onBlue ? UIColor::whiteColor() : UIColor(51 / 255.0, 51 / 255.0, 51 / 255.0));
    field->setFont(UIFont::systemFontOfSize(15));
    field->setClearButtonMode(UITextFieldViewModeWhileEditing);
    row->addSubview(field);
    return field;
}

void AccountFormLayout::setPlaceholder(UITextField& field, const std::string& text, const UIColor& colour,
                                       CGFloat fontSize) {
    // The colour and font travel in an attributed string because a plain placeholder text carries
    // neither.
    NSAttributes attributes;
    attributes.foregroundColor = colour;
    attributes.font = UIFont::systemFontOfSize(fontSize);
    field.setAttributedPlaceholder(NSAttributedString(text, attributes));
}

std::shared_ptr<UIButton> AccountFormLayout::addActionButton(UIView& parent, CGRect frame,
                                                             const std::string& title, bool onBlue) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(frame);
    button->setTitle(title, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(17));
    // The two colours swap roles: white with blue text on the blue screen, blue with white text
    // elsewhere, so the button stands out from either background.
    button->setBackgroundColor(onBlue ? UIColor::whiteColor() : blue());
    button->setTitleColor(onBlue ? blue() : UIColor::whiteColor(), UIControlStateNormal);
    button->layer().setCornerRadius(5);
    parent.addSubview(button);
    return button;
}

void AccountFormLayout::showMessage(const std::shared_ptr<UIView>& view, const std::string& text) {
    HUDView::showMessageToView(view, text, std::nullopt, true, 1.5);
}
