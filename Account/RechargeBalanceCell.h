#pragma once

#include "Platform/UI/UITableViewCell.h"

#include <memory>

class UIButton;
class UILabel;
class UINib;

// RechargeBalanceCell is the account menu's balance row: the balance and two buttons
// of its own, one to the recharge screen and one to the balance history, both pushed
// on the app's root navigation stack. Made from the interface builder of the same
// name. Main thread only.
class RechargeBalanceCell : public UITableViewCell {
  public:
    static constexpr const char* ReuseIdentifier = "RechargeBalanceCell";
    // The interface of the cell, to register with a table under ReuseIdentifier.
    static std::shared_ptr<UINib> nib();

    std::weak_ptr<UILabel> balanceL;

    void recharge(const std::shared_ptr<UIButton>& sender);
    void tobalance(const std::shared_ptr<UIButton>& sender);
};
