#pragma once

#include "Platform/UI/NSLayoutConstraint.h"
#include "Platform/UI/UIControl.h"
#include "Platform/UI/UITableViewCell.h"

#include <memory>

class RQInsuranceHistory;

// InsuranceHistoryCell is the history list's row of one stored insurance query:
// insurer, number of claims, time, plate number, remark and ID number. In the list's
// edit mode a selection button shows at its left and marks the record for deletion;
// the mark lives in the record, so it survives reuse. Made from the interface file of
// the same name. Main thread only.
class InsuranceHistoryCell : public UITableViewCell {
  public:
    bool editorEnable = false;
    std::shared_ptr<RQInsuranceHistory> object;

    // Outlets, owned by the view tree.
    std::weak_ptr<UIButton> selectBtn;
    std::weak_ptr<UIView> wrapView;
    std::weak_ptr<UILabel> nameL;
    std::weak_ptr<UILabel> accidentNumL;
    std::weak_ptr<UILabel> timeL;
    std::weak_ptr<UILabel> carNoL;
    std::weak_ptr<UILabel> markL;
    std::weak_ptr<UILabel> identificationL;
    std::shared_ptr<NSLayoutConstraint> wrapLeadingConstraints;
    std::shared_ptr<NSLayoutConstraint> headerHeightConstraint;
    std::shared_ptr<NSLayoutConstraint> timeLHeightConstraint;
    std::shared_ptr<NSLayoutConstraint> arrowHeightConstraint;

    void setObject(const std::shared_ptr<RQInsuranceHistory>& record);
    // 153 × the screen scale factor, whatever the record.
    static CGFloat calulateHeightWithtObject(const std::shared_ptr<RQInsuranceHistory>& record);
    void selectAction(const std::shared_ptr<UIControl>& sender);
    void layoutSubviews() override;
};
