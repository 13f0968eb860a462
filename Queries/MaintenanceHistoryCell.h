#pragma once

#include "Api/OrderState.h"
#include "Platform/UI/UITableViewCell.h"

#include <functional>
#include <memory>

class NSLayoutConstraint;
class RQMaintenanceHistory;
class UIButton;
class UIImageView;
class UILabel;

// MaintenanceHistoryCell is the row of one maintenance order in the history list: time,
// state with its icon and colour, brand, remark, price and the server's note; a pay
// button on orders awaiting payment; an arrow on the orders whose report opens; and in
// edit mode a selection button on the orders that may be deleted, with the content
// sliding right to make room. The list sets editorEnable, then object. The views come
// from the interface file of the same name and belong to the view tree.
class MaintenanceHistoryCell : public UITableViewCell {
  public:
    static constexpr double EditAnimationDuration = 0.25;

    std::weak_ptr<UIButton> selectBtn;
    std::weak_ptr<UIView> wrapView;
    std::weak_ptr<UILabel> timeL;
    std::weak_ptr<UIImageView> imageV;
    std::weak_ptr<UILabel> statusL;
    std::weak_ptr<UILabel> carL;
    std::weak_ptr<UILabel> noteL;
    std::weak_ptr<UILabel> accountL;
    std::weak_ptr<UILabel> infoL;
    std::weak_ptr<UIImageView> arrow;
    std::weak_ptr<UIView> bottomLine;
    bool editorEnable = false;
    std::weak_ptr<UIButton> payBtn;
    std::weak_ptr<NSLayoutConstraint> wrapLeadingConstraints;
    // Told with the row's record when its pay button is pressed.
    std::function<void(const std::shared_ptr<RQMaintenanceHistory>& record)> payAction;
    std::weak_ptr<NSLayoutConstraint> infoLHeightConstraint;
    std::weak_ptr<NSLayoutConstraint> headerHeightConstraint;
    std::weak_ptr<NSLayoutConstraint> carLHeightConstraint;
    std::weak_ptr<NSLayoutConstraint> arrowHeightConstraint;
    std::weak_ptr<NSLayoutConstraint> payBtnHeightConstraint;
    std::weak_ptr<NSLayoutConstraint> statusLabelHeightConstraint;

    const std::shared_ptr<RQMaintenanceHistory>& object() const { return m_object; }
    void setObject(std::shared_ptr<RQMaintenanceHistory> object);

    // The row's height for the record: 140·s with a server note, else 117·s.
    static CGFloat calulateHeightWithtObject(const RQMaintenanceHistory& record);
    // Whether the row's buttons show for a state: the pay button only while the order
    // awaits payment, the arrow only on the states whose report opens.
    static bool showsPayButton(int32_t status) { return orderStateOf(status) == OrderState::AwaitingPayment; }
    static bool showsArrow(int32_t status) {
        return orderStateOf(status) == OrderState::Failed || orderStateOf(status) == OrderState::Done;
    }
    // The wrap's leading offset out of edit mode: -8 on system 8 and later, else 0.
    static CGFloat restingLeading(const std::string& systemVersion);

    void selectAction(const std::shared_ptr<UIButton>& sender);
    void payActionPressed(const std::shared_ptr<UIButton>& sender);
    void layoutSubviews() override;

  private:
    std::shared_ptr<RQMaintenanceHistory> m_object;
};
