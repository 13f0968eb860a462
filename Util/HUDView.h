#pragma once

#include "Platform/Core/Timer.h"
#include "Platform/UI/UIView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CAAnimation;
class UIActivityIndicatorView;
class UIImageView;
class UILabel;

// HUDView tells the user something without an alert: a transparent overlay over a whole
// view with a dark rounded box in its middle, holding a short text (and an optional
// second line), or a spinner with or without a text.
//
// Every overlay that exists is owned by one class-wide list of live overlays, in the
// order they were made: an overlay joins it when it is made and leaves it when it is
// dismissed (hide), so callers never keep overlays and can still dismiss the oldest
// (dismissCurrent) or all of them (dismissAllHud). A message may dismiss itself after a
// delay; a loading overlay stays until one of the dismissals reaches it or, when the
// caller allowed it, a touch. While an overlay shows, nothing under it can be touched.
//
// Sizes grow with the screen scale factor F. Main thread only.
class HUDView : public UIView {
  public:
    // The delay that means "never dismiss by itself": the largest finite single-precision
    // value.
    static constexpr double NeverDelay = 3.4028234663852886e38;

    // A message over the view (its bounds; a zero frame when there is no view), on top of
    // its subviews, dismissed after `delayHidden` seconds unless that is NeverDelay. A nil
    // or empty text shows nothing and answers null.
    static std::shared_ptr<HUDView> showMessageToView(const std::shared_ptr<UIView>& view,
                                                      const std::string& msg,
                                                      const std::optional<std::string>& subtitle,
                                                      bool touchToHide, double delayHidden);
    // A message that stays until touched (when allowed) or dismissed.
    static std::shared_ptr<HUDView> showMessageToView(const std::shared_ptr<UIView>& view,
                                                      const std::string& msg,
                                                      const std::optional<std::string>& subtitle,
                                                      bool touchToHide);
    // A message that stays until a class operation dismisses it.
    static std::shared_ptr<HUDView> showMessageToView(const std::shared_ptr<UIView>& view,
                                                      const std::string& msg,
                                                      const std::optional<std::string>& subtitle);
    // A spinner with the text beside it, or alone for an empty text; no timer.
    static std::shared_ptr<HUDView> showLoadingToView(const std::shared_ptr<UIView>& view,
                                                      const std::string& msg,
                                                      const std::optional<std::string>& subtitle,
                                                      bool touchToHide);
    static std::shared_ptr<HUDView> showLoadingToView(const std::shared_ptr<UIView>& view,
                                                      const std::string& msg,
                                                      const std::optional<std::string>& subtitle);
    // A loading overlay with the text "Loading..." of the string tables.
    static std::shared_ptr<HUDView> showLoading(const std::shared_ptr<UIView>& view);
    // Sets touchToHide of the oldest live overlay.
    static void setTouchHide(bool touchToHide);
    // Dismisses the oldest live overlay.
    static void dismissCurrent();
    // Dismisses every overlay live at the time of the call.
    static void dismissAllHud();
    // The live overlays, oldest first.
    static std::vector<std::shared_ptr<HUDView>> liveOverlays();

    static std::shared_ptr<HUDView> create(CGRect frame) { return make<HUDView>(frame); }
    ~HUDView() override;

    // Builds the overlay and adds it to the live-overlay list.
    void initWithFrame(CGRect frame) override;
    // Sets the texts and lays the box out, as a message or with a spinner.
    void showMessage(const std::string& text, const std::optional<std::string>& subtitle, bool loading);
    // Replaces a pending self-dismissal by one after `seconds`.
    void delayHides(double seconds);
    // Stops the pending timer, takes the overlay off its view and out of the live list.
    void hide();

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    // Tints the whole overlay faintly black once an animation that names the overlay as
    // its delegate has finished; none does, so the overlay stays clear.
    void animationDidStop(CAAnimation& animation, bool finished);

    bool touchToHide() const { return m_touchToHide; }
    void setTouchToHide(bool touchToHide) { m_touchToHide = touchToHide; }
    bool emptyMessage() const { return m_emptyMessage; }
    void setEmptyMessage(bool emptyMessage) { m_emptyMessage = emptyMessage; }
    bool isLive() const;
    bool hasPendingTimer() const { return m_timer != nullptr; }

    const std::shared_ptr<UILabel>& textLbl() const { return m_textLbl; }
    const std::shared_ptr<UILabel>& subTextLbl() const { return m_subTextLbl; }
    const std::shared_ptr<UIImageView>& iconView() const { return m_iconView; }
    // The dark box that holds the labels, the icon and the spinner.
    const std::shared_ptr<UIImageView>& imageView() const { return m_imageView; }
    // The spinner of a loading overlay; null for a message.
    const std::shared_ptr<UIActivityIndicatorView>& spinner() const { return m_spinner; }

  private:
    static std::shared_ptr<HUDView> present(const std::shared_ptr<UIView>& view, bool touchToHide);

    std::unique_ptr<Timer> m_timer;
    std::shared_ptr<UILabel> m_textLbl;
    std::shared_ptr<UILabel> m_subTextLbl;
    std::shared_ptr<UIImageView> m_iconView;
    std::shared_ptr<UIImageView> m_imageView;
    std::shared_ptr<UIActivityIndicatorView> m_spinner;
    bool m_touchToHide = true;
    bool m_emptyMessage = false;
};
