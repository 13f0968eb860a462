#pragma once

#include "Platform/UI/UIScrollView.h"

#include <functional>
#include <memory>
#include <string>

class UILabel;

// UIPullToRefreshControl is the pull-to-refresh control of a list: a header above the
// content that the user pulls down, or a footer below it that the user pulls up past
// the end. Pulled at least its own height and let go, it begins refreshing: it stays in
// view (the scroll view's inset grows by its height) and runs its action. The list
// ends the refresh with endRefreshing, which gives the inset back. Code may also begin
// a refresh. The control rides in the scroll view as a subview and follows it as an
// accessory; its action holds whatever it captures, so a screen's action should hold
// the screen weakly. Main thread only.
class UIPullToRefreshControl : public UIView, public UIScrollViewAccessory {
  public:
    enum class Position { Header, Footer };
    enum class State { Idle, Pulling, Refreshing };
    static constexpr CGFloat HeaderHeight = 54;
    static constexpr CGFloat FooterHeight = 44;

    // Makes a control and places it in the scroll view, which then bounces vertically.
    static std::shared_ptr<UIPullToRefreshControl>
    attachHeader(const std::shared_ptr<UIScrollView>& scrollView, std::function<void()> action);
    static std::shared_ptr<UIPullToRefreshControl>
    attachFooter(const std::shared_ptr<UIScrollView>& scrollView, std::function<void()> action);
    // The control placed in a scroll view, if any.
    static std::shared_ptr<UIPullToRefreshControl> headerOf(const UIScrollView& scrollView);
    static std::shared_ptr<UIPullToRefreshControl> footerOf(const UIScrollView& scrollView);

    Position position() const { return m_position; }
    State state() const { return m_state; }
    bool isRefreshing() const { return m_state == State::Refreshing; }
    // How many refreshes have begun, by a pull or from code; a refresh that a quick
    // answer has already ended still counts.
    int refreshesBegun() const { return m_refreshesBegun; }
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    // The text the control shows now.
    std::string statusText() const;

    void beginRefreshing();
    void endRefreshing();
    // Takes the control out of its scroll view.
    void detach();

    void scrollViewDidScroll(UIScrollView& scrollView) override;
    void scrollViewDidChangeContentSize(UIScrollView& scrollView) override;
    void scrollViewWillEndDragging(UIScrollView& scrollView) override;

  private:
    static std::shared_ptr<UIPullToRefreshControl> attach(const std::shared_ptr<UIScrollView>& scrollView,
                                                          Position position, std::function<void()> action);
    CGFloat height() const;
    CGFloat pulledDistance(const UIScrollView& scrollView) const;
    void place(UIScrollView& scrollView);
    void setState(State state);

    Position m_position = Position::Header;
    State m_state = State::Idle;
    std::function<void()> m_action;
    std::weak_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<UILabel> m_label;
    // The inset the scroll view had before the control made room for itself.
    CGFloat m_insetBefore = 0;
    int m_refreshesBegun = 0;
};
