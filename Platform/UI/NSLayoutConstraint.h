#pragma once

#include "Platform/Graphics/CGGeometry.h"

#include <memory>
#include <string>

class UIView;

enum NSLayoutAttribute : int {
    NSLayoutAttributeNotAnAttribute = 0,
    NSLayoutAttributeLeft,
    NSLayoutAttributeRight,
    NSLayoutAttributeTop,
    NSLayoutAttributeBottom,
    NSLayoutAttributeLeading,
    NSLayoutAttributeTrailing,
    NSLayoutAttributeWidth,
    NSLayoutAttributeHeight,
    NSLayoutAttributeCenterX,
    NSLayoutAttributeCenterY,
};

enum NSLayoutRelation : int {
    NSLayoutRelationLessThanOrEqual = -1,
    NSLayoutRelationEqual = 0,
    NSLayoutRelationGreaterThanOrEqual = 1,
};

// NSLayoutConstraint states one relation between two views' edges or sizes:
// first.attribute = multiplier × second.attribute + constant (or a size equal to the
// constant when there is no second item). Interface builders make them and screens
// change their `constant`; the view that holds a constraint (the superview for edges,
// the view itself for its own size) places its subviews by them when it lays out.
//
// The layout is a direct one, not a solver: for each subview, in order, the
// constraints that name it fix its horizontal and vertical edges; an axis with one
// edge fixed takes its size from a size constraint, else from the view's intrinsic
// size, else keeps its current size. Inequalities clamp a size. Priorities are kept
// but not weighed. A constraint between siblings places its first item; one whose
// first item is the container places its second. That covers what the app's layouts
// state: edges pinned to the superview or to siblings, fixed and intrinsic sizes.
class NSLayoutConstraint : public std::enable_shared_from_this<NSLayoutConstraint> {
  public:
    static std::shared_ptr<NSLayoutConstraint>
    constraintWithItem(const std::shared_ptr<UIView>& view1, NSLayoutAttribute attribute1,
                       NSLayoutRelation relation, const std::shared_ptr<UIView>& view2,
                       NSLayoutAttribute attribute2, CGFloat multiplier, CGFloat constant);

    std::shared_ptr<UIView> firstItem() const { return m_firstItem.lock(); }
    NSLayoutAttribute firstAttribute() const { return m_firstAttribute; }
    NSLayoutRelation relation() const { return m_relation; }
    std::shared_ptr<UIView> secondItem() const { return m_secondItem.lock(); }
    NSLayoutAttribute secondAttribute() const { return m_secondAttribute; }
    CGFloat multiplier() const { return m_multiplier; }

    CGFloat constant() const { return m_constant; }
    // Changing the constant lays the holding view out again (on the next layout pass).
    void setConstant(CGFloat constant);
    float priority() const { return m_priority; }
    void setPriority(float priority) { m_priority = priority; }
    bool isActive() const { return m_active; }
    void setActive(bool active);
    const std::string& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }

    // The view that holds the constraint (set by UIView::addConstraint).
    std::shared_ptr<UIView> holder() const { return m_holder.lock(); }

  private:
    friend class UIView;
    std::weak_ptr<UIView> m_firstItem;
    NSLayoutAttribute m_firstAttribute = NSLayoutAttributeNotAnAttribute;
    NSLayoutRelation m_relation = NSLayoutRelationEqual;
    std::weak_ptr<UIView> m_secondItem;
    NSLayoutAttribute m_secondAttribute = NSLayoutAttributeNotAnAttribute;
    CGFloat m_multiplier = 1;
    CGFloat m_constant = 0;
    float m_priority = 1000;
    bool m_active = true;
    std::string m_identifier;
    std::weak_ptr<UIView> m_holder;
};
