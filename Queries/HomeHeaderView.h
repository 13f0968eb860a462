#pragma once

#include "Platform/UI/UIView.h"

#include <cstdint>
#include <functional>
#include <memory>

class UIButton;
class UIImageView;
class UILabel;

// HomeHeaderView is the blue band above the home screen's entries: the account's phone
// number and balance, a red dot while notices are unread, and three tap targets that
// report 0 (balance), 1 (notices) and 2 (account) to EnterNextView. Its views come from
// the interface file of the same name. Main thread only.
class HomeHeaderView : public UIView {
  public:
    std::weak_ptr<UIView> contentView;
    std::weak_ptr<UIImageView> hearerV;
    std::weak_ptr<UILabel> accountL;
    std::weak_ptr<UILabel> balanceL;
    std::weak_ptr<UIImageView> pointView;
    int32_t enterType = 0;
    std::function<void(int index)> EnterNextView;

    void gotoBalanceView(const std::shared_ptr<UIButton>& sender);
    void gotoMessageView(const std::shared_ptr<UIButton>& sender);
    void gotoMyAccount(const std::shared_ptr<UIButton>& sender);
    void showMessageRedDot();
    void hideMessageRedDot();

  private:
    void enter(int index);
};
