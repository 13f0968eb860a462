#include "Queries/RecordCellLayout.h"

#include "Platform/UI/UIButton.h"
#include "Util/UIView+WBFrame.h"

namespace RecordCellLayout {

std::shared_ptr<NSLayoutConstraint> pin(UIView& holder, const std::shared_ptr<UIView>& first,
                                        NSLayoutAttribute firstAttribute,
                                        const std::shared_ptr<UIView>& second,
                                        NSLayoutAttribute secondAttribute, CGFloat constant) {
    auto constraint = NSLayoutConstraint::constraintWithItem(first, firstAttribute, NSLayoutRelationEqual,
                                                             second, secondAttribute, 1, constant);
    holder.addConstraint(constraint);
    return constraint;
}

std::shared_ptr<NSLayoutConstraint> size(const std::shared_ptr<UIView>& view, NSLayoutAttribute attribute,
                                         CGFloat constant) {
    auto constraint = NSLayoutConstraint::constraintWithItem(view, attribute, NSLayoutRelationEqual, nullptr,
                                                             NSLayoutAttributeNotAnAttribute, 1, constant);
    view->addConstraint(constraint);
    return constraint;
}

void applyEditMode(bool editorEnable, UIButton& selectBtn, NSLayoutConstraint& wrapLeading,
                   const std::shared_ptr<UIView>& contentView, CGFloat rowHeight) {
    CGFloat leading = RestingLeading;
    if (editorEnable) {
        selectBtn.setHidden(false);
        WBFrame::setHeight(selectBtn, rowHeight);
        leading = selectBtn.frame().size.width;
    } else {
        selectBtn.setHidden(true);
    }
    if (wrapLeading.constant() == leading)
        return;
    std::shared_ptr<NSLayoutConstraint> constraint = wrapLeading.shared_from_this();
    UIView::animateWithDuration(EditModeDuration, [constraint, contentView, leading] {
        constraint->setConstant(leading);
        contentView->setNeedsLayout();
        contentView->layoutIfNeeded();
    });
}

void toggleSelection(UIButton& selectBtn, bool& isSelected) {
    selectBtn.setSelected(!selectBtn.isSelected());
    isSelected = selectBtn.isSelected();
}

} // namespace RecordCellLayout
