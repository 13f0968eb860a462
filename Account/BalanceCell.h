#pragma once

#include "Platform/UI/NSLayoutConstraint.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UITableViewCell.h"

#include <memory>

class RQBalanceHistory;

// BalanceCell shows one balance movement: its name and how the money moved on two
// lines, its time at the right, and the signed amount below it: "-" and green for
// money paid out, "+" and red for money paid in (an incoming amount that is itself
// negative is shown as it stands, in green). The name's width leaves room for the time
// whatever its length. Laid out by the interface "BalanceCell".
class BalanceCell : public UITableViewCell {
  public:
    static constexpr const char* ReuseIdentifier = "BalanceCell";

    std::weak_ptr<UILabel> resultL;
    std::weak_ptr<UILabel> carNameL;
    std::weak_ptr<UILabel> timeL;
    std::weak_ptr<UILabel> moneyL;
    std::weak_ptr<NSLayoutConstraint> resultWidthConstraint;

    const std::shared_ptr<RQBalanceHistory>& object() const { return m_object; }
    void setObject(std::shared_ptr<RQBalanceHistory> object);

    void layoutSubviews() override;

  private:
    std::shared_ptr<RQBalanceHistory> m_object;
};
