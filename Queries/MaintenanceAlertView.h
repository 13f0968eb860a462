#pragma once

#include "Platform/UI/UIView.h"

#include <functional>
#include <memory>
#include <string>

class NSLayoutConstraint;
class UIButton;
class UILabel;

// MaintenanceAlertView is the notice the home screen lays over itself before the
// maintenance form opens: when results arrive (by the working-hours rule), a check
// button to skip the notice from now on, and a confirmation that runs clickAction,
// stores the skip choice on the user and takes the notice away. Its views come from
// the interface file of the same name. Main thread only.
class MaintenanceAlertView : public UIView {
  public:
    std::weak_ptr<UILabel> infoL;
    std::weak_ptr<UIView> wrapView;
    std::function<void()> clickAction;
    bool isSeleted = false;
    std::weak_ptr<NSLayoutConstraint> alertHeightConstraint;

    // Whether the current user still wants the notice.
    static bool needShow();
    // Working hours are 9:00 to 16:59, every day.
    static bool isWorkingHour(int hour);
    // The present hour on the device's calendar.
    static int currentHour();

    void awakeFromNib() override;
    void layoutSubviews() override;
    void selectAction(const std::shared_ptr<UIButton>& sender);
    void ok(const std::shared_ptr<UIButton>& sender);
};
