#pragma once

#include "Platform/UI/UIView.h"

#include <cstdint>
#include <functional>
#include <memory>

class UIButton;
class UIControl;
class UIImageView;
class UILabel;

// insuranceDetailSectionHeaderView is the header of one collapsible group of the
// insurance report: a blue bar, the group's title and an arrow that points right
// while the group is closed and down while it is open. Its tag holds its section
// index; a tap hands that index to SectionHeaderClicked and then turns the arrow the
// other way in 0.3 seconds. Made from the interface file of the same name. Main
// thread only.
class insuranceDetailSectionHeaderView : public UIView {
  public:
    static constexpr double ArrowDuration = 0.3;

    // Outlets, owned by the view tree.
    std::weak_ptr<UILabel> sectionTitleL;
    std::weak_ptr<UIView> lineBlueView;
    std::weak_ptr<UIImageView> arrow;

    std::function<void(int section)> SectionHeaderClicked;
    // 1 pointing down (open), 0 pointing right (closed).
    int32_t arrowDirection = 0;

    void awakeFromNib() override;
    void sectionHeaderClicked(const std::shared_ptr<UIControl>& sender);
    void arrowDown();
    void arrowRight();
};
