#pragma once

#include "Platform/UI/UIWindow.h"

#include <memory>
#include <string>

class UILabel;

// StatusHUD is a banner window of status-bar height that slides down from the top of
// the screen over everything, shows a short text (optionally beside a small spinner or
// a view of the caller's) and slides away again. A shown banner keeps itself alive
// until it has slid away, so callers need not keep it. Main thread only.
class StatusHUD : public UIWindow {
  public:
    static constexpr double SlideDuration = 0.15;

    // A new banner as wide as the screen and 20 high, dark and translucent.
    static std::shared_ptr<StatusHUD> create();
    // create, show the text, and slide away after `delay` seconds.
    static std::shared_ptr<StatusHUD> show(const std::string& text, float delay);

    // A label with the text; the banner grows to fit it (at least 20 high); then show().
    void show(const std::string& text);
    // Above every window, key and visible, sliding in from just above the screen.
    void show();
    // dismiss after `delay` seconds.
    void hide(float delay);
    // Slides up out of the screen, then leaves it.
    void dismiss();
    // A small spinner at the left, then show(text).
    void showActivity(const std::string& text);
    void showCustomView(const std::shared_ptr<UIView>& view);

    const std::shared_ptr<UILabel>& textLabel() const { return m_textLabel; }

  private:
    std::shared_ptr<UILabel> m_textLabel;
    // NOTE: set while the banner is on screen: nothing else owns a shown banner, and it
    // must live until it has slid away.
    std::shared_ptr<StatusHUD> m_keepAlive;
};
