#pragma once

#include "Platform/UI/NSLayoutConstraint.h"
#include "Platform/UI/UIControl.h"
#include "Platform/UI/UITableViewCell.h"

#include <memory>
#include <string>

class RQValuationSearch;

// ValuationHistoryCell is the history list's row of one valuation: when it was made,
// the model, city and mileage, the registration month and four prices in 10,000 yuan,
// each price's "万" in smaller type. In the list's edit mode a selection button shows
// at its left and marks the record for deletion; the mark lives in the record. Made
// from the interface file of the same name. Main thread only.
class ValuationHistoryCell : public UITableViewCell {
  public:
    bool editorEnable = false;
    std::shared_ptr<RQValuationSearch> object;

    // Outlets, owned by the view tree.
    std::weak_ptr<UIButton> selectBtn;
    std::weak_ptr<UILabel> createTimeL;
    std::weak_ptr<UILabel> titleL;
    std::weak_ptr<UILabel> cityNameMileageL;
    std::weak_ptr<UILabel> regDateL;
    std::weak_ptr<UILabel> dealerBuyPriceL;
    std::weak_ptr<UILabel> goodPriceL;
    std::weak_ptr<UILabel> dealerPriceL;
    std::weak_ptr<UILabel> priceL;
    std::weak_ptr<UIView> wrapView;
    std::shared_ptr<NSLayoutConstraint> wrapLeadingConstraints;
    std::shared_ptr<NSLayoutConstraint> headerHeightConstraint;
    std::shared_ptr<NSLayoutConstraint> iconWidthConstraint;
    std::shared_ptr<NSLayoutConstraint> iconHeightConstraint;
    std::shared_ptr<NSLayoutConstraint> bottomHeightConstraint;

    void setObject(const std::shared_ptr<RQValuationSearch>& record);
    void setEditorEnable(bool enable) { editorEnable = enable; }
    // 200 × the screen scale factor, whatever the record.
    static CGFloat calulateHeightWithtObject(const std::shared_ptr<RQValuationSearch>& record);
    void selectAction(const std::shared_ptr<UIControl>& sender);
    void layoutSubviews() override;

    // "广州      9.8万公里": the city, six blanks, the mileage with one decimal.
    static std::string cityMileageText(const RQValuationSearch& record);
    // The dealer's buying price with at most seven significant digits and no trailing
    // zeros ("12.5", "8"); the others with two decimals ("12.50"); each then "万".
    static std::string shortPriceText(float price);
    static std::string twoDecimalPriceText(float price);
};
