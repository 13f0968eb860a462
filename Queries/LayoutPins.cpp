#include "Queries/LayoutPins.h"

#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIView.h"

namespace LayoutPins {

std::shared_ptr<NSLayoutConstraint> pin(const std::shared_ptr<UIView>& holder,
                                        const std::shared_ptr<UIView>& view, NSLayoutAttribute attribute,
                                        const std::shared_ptr<UIView>& other,
                                        NSLayoutAttribute otherAttribute, CGFloat constant) {
    auto constraint = NSLayoutConstraint::constraintWithItem(view, attribute, NSLayoutRelationEqual, other,
                                                             otherAttribute, 1, constant);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    holder->addConstraint(constraint);
    return constraint;
}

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

} // namespace LayoutPins
