#pragma once

#include "Platform/UI/UIView.h"

#include <functional>
#include <memory>
#include <vector>

class UIButton;

// SegmentedControl is a tab strip laid out by an interface file: it takes the buttons
// the file placed directly inside it (once the file's views exist), lines them up side
// by side in equal widths and selects the one under a lifted finger. The buttons do
// not take touches themselves. onButtonStateChange hears of every button after each
// change of selection. Main thread only.
class SegmentedControl : public UIView {
  public:
    static std::shared_ptr<SegmentedControl> create(CGRect frame) { return make<SegmentedControl>(frame); }

    std::vector<std::shared_ptr<UIButton>> buttons;
    std::function<void(const std::shared_ptr<UIButton>& button)> onButtonStateChange;

    void awakeFromNib() override { initialize(); }
    // Gathers the buttons and selects the first one.
    void initialize();
    long selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(long index);
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

  private:
    long m_selectedIndex = -1;
};
