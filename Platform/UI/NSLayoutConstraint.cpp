/*
 * Builds layout constraints and, when one's constant or active state changes, marks the views it
 * affects as needing layout, so the new value takes effect when they next lay out.
 */
#include "Platform/UI/NSLayoutConstraint.h"

#include "Platform/UI/UIView.h"

std::shared_ptr<NSLayoutConstraint>
NSLayoutConstraint::constraintWithItem(const std::shared_ptr<UIView>& view1, NSLayoutAttribute attribute1,
                                       NSLayoutRelation relation, const std::shared_ptr<UIView>& view2,
                                       NSLayoutAttribute attribute2, CGFloat multiplier, CGFloat constant) {
    auto constraint = std::make_shared<NSLayoutConstraint>();
    constraint->m_firstItem = view1;
    constraint->m_firstAttribute = attribute1;
    constraint->m_relation = relation;
    constraint->m_secondItem = view2;
    constraint->m_secondAttribute = attribute2;
    constraint->m_multiplier = multiplier;
    constraint->m_constant = constant;
    return constraint;
}

void NSLayoutConstraint::setConstant(CGFloat constant) {
    m_constant = constant;
    if (auto holder = m_holder.lock())
        holder->setNeedsLayout();
    // The first item's superview is marked as well as the holder, because it is the view that
    // positions the first item and need not be the one holding the constraint. While no holder is
    // set, this is the only mark made.
    if (auto first = m_firstItem.lock()) {
        if (auto superview = first->superview())
            superview->setNeedsLayout();
    }
}

void NSLayoutConstraint::setActive(bool active) {
    m_active = active;
    if (auto holder = m_holder.lock())
        holder->setNeedsLayout();
}
