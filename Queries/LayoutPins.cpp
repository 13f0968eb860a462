/*
 * Builds Auto Layout constraints and two plain controls. Both constraint helpers make an equality
 * with multiplier 1, attach it at once and hand it back, so a caller can keep it and change its
 * constant later.
 */
#include "Queries/LayoutPins.h"

#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIView.h"

namespace LayoutPins {

// Reads as view.attribute = other.otherAttribute + constant, so a trailing pin with -12 ends 12
// points inside the other edge. Both views must already be in the holder's tree, hence addSubview
// before pin.
std::shared_ptr<NSLayoutConstraint> pin(const std::shared_ptr<UIView>& holder,
                                        const std::shared_ptr<UIView>& view, NSLayoutAttribute attribute,
                                        const std::shared_ptr<UIView>& other,
                                        NSLayoutAttribute otherAttribute, CGFloat constant) {
    auto constraint = NSLayoutConstraint::constraintWithItem(view, attribute, NSLayoutRelationEqual, other,
                                                             otherAttribute, 1, constant);
    // Otherwise constraints derived from the frame would clash with the pinned ones. `other` keeps
    // its own setting.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    holder->addConstraint(constraint);
    return constraint;
}

// With no second item the constant is the size itself, so this works before the view has a
// superview.
std::shared_ptr<NSLayoutConstraint> size(const std::shared_ptr<UIView>& view, NSLayoutAttribute attribute,
                                         CGFloat constant) {
    auto constraint = NSLayoutConstraint::constraintWithItem(view, attribute, NSLayoutRelationEqual, nullptr,
                                                             NSLayoutAttributeNotAnAttribute, 1, constant);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->addConstraint(constraint);
    return constraint;
}

std::shared_ptr<UILabel> label(CGFloat fontSize, const UIColor& color) {
    auto text = UILabel::create();
    text->setFont(UIFont::systemFontOfSize(fontSize));
    text->setTextColor(color);
    text->setBackgroundColor(UIColor::clearColor());
    return text;
}

std::shared_ptr<UIButton> blueButton(const std::string& title, CGFloat fontSize, CGFloat cornerRadius) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(fontSize));
    button->setBackgroundColor(UIColor(0, 140 / 255.0, 221 / 255.0));
    button->layer().setCornerRadius(cornerRadius);
    return button;
}

} // namespace LayoutPins
