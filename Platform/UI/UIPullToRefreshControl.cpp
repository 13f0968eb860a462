/*
 * Shows a header or footer in a scroll view, follows the drag and runs an action when it is
 * released far enough out. Scroll callbacks reposition the control and switch it between Idle and
 * Pulling; the end of the drag either starts the refresh or returns it to Idle. beginRefreshing
 * widens the scroll view's inset and endRefreshing puts the saved one back, so the two must stay
 * paired. Text, size and geometry all depend on the position, which attach sets first.
 */
#include "Platform/UI/UIPullToRefreshControl.h"

#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UILabel.h"

#include <algorithm>

namespace {

constexpr const char* HeaderTexts[] = {"下拉刷新", "松开即可刷新", "正在刷新..."};
constexpr const char* FooterTexts[] = {"上拉加载更多", "松开即可加载", "正在加载..."};

// Looks at direct subviews only and returns the first control with the wanted position, or null.
std::shared_ptr<UIPullToRefreshControl> find(const UIScrollView& scrollView,
                                             UIPullToRefreshControl::Position position) {
    for (auto& view : scrollView.subviews())
        if (auto control = std::dynamic_pointer_cast<UIPullToRefreshControl>(view);
            control && control->position() == position)
            return control;
    return nullptr;
}

} // namespace

std::shared_ptr<UIPullToRefreshControl>
UIPullToRefreshControl::attach(const std::shared_ptr<UIScrollView>& scrollView, Position position,
                               std::function<void()> action) {
    if (!scrollView)
        return nullptr;
    // Attaching again replaces the control at that position. Detaching the old one first also
    // returns any inset it had taken, before the new one is placed.
    if (auto old = find(*scrollView, position))
        old->detach();
    auto control = make<UIPullToRefreshControl>();
    control->m_position = position;
    control->m_action = std::move(action);
    control->m_scrollView = scrollView;
    control->setBackgroundColor(std::nullopt);
    control->m_label = UILabel::create();
    control->m_label->setFont(UIFont::systemFontOfSize(13));
    control->m_label->setTextColor(UIColor::darkGrayColor());
    control->m_label->setTextAlignment(NSTextAlignmentCenter);
    control->m_label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    control->addSubview(control->m_label);
    // The state is Idle already; this call is what gives the label its first text, so the position
    // and label must be set before it.
    control->setState(State::Idle);
    scrollView->setAlwaysBounceVertical(true);
    scrollView->addSubview(control);
    scrollView->addAccessory(control);
    control->place(*scrollView);
    return control;
}

std::shared_ptr<UIPullToRefreshControl>
UIPullToRefreshControl::attachHeader(const std::shared_ptr<UIScrollView>& scrollView,
                                     std::function<void()> action) {
    return attach(scrollView, Position::Header, std::move(action));
}

std::shared_ptr<UIPullToRefreshControl>
UIPullToRefreshControl::attachFooter(const std::shared_ptr<UIScrollView>& scrollView,
                                     std::function<void()> action) {
    return attach(scrollView, Position::Footer, std::move(action));
}

std::shared_ptr<UIPullToRefreshControl> UIPullToRefreshControl::headerOf(const UIScrollView& scrollView) {
    return find(scrollView, Position::Header);
}

std::shared_ptr<UIPullToRefreshControl> UIPullToRefreshControl::footerOf(const UIScrollView& scrollView) {
    return find(scrollView, Position::Footer);
}

void UIPullToRefreshControl::detach() {
    // Must come first: it needs the scroll view link to give the inset back.
    endRefreshing();
    if (auto scrollView = m_scrollView.lock())
        scrollView->removeAccessory(this);
    removeFromSuperview();
    m_scrollView.reset();
}

CGFloat UIPullToRefreshControl::height() const {
    return m_position == Position::Header ? HeaderHeight : FooterHeight;
}

std::string UIPullToRefreshControl::statusText() const {
    return m_label->text();
}

void UIPullToRefreshControl::setState(State state) {
    // Only the step into Refreshing counts, so setting the same state again adds nothing.
    if (state == State::Refreshing && m_state != State::Refreshing)
        ++m_refreshesBegun;
    setDrawn(m_state, state);
    const auto& texts = m_position == Position::Header ? HeaderTexts : FooterTexts;
    // The state's number is the index, so both text tables must keep the order Idle, Pulling,
    // Refreshing.
    m_label->setText(texts[static_cast<int>(state)]);
}

void UIPullToRefreshControl::place(UIScrollView& scrollView) {
    CGFloat width = scrollView.bounds().size.width;
    if (m_position == Position::Header) {
        setFrame(CGRectMake(0, -height(), width, height()));
    } else {
        // Right under the content, or under the visible area while the content is short.
        UIEdgeInsets inset = scrollView.contentInset();
        // While refreshing, the current bottom inset includes the footer's own 44 points. Using
        // the saved value keeps the footer from moving down by its own height.
        CGFloat bottomInset = isRefreshing() ? m_insetBefore : inset.bottom;
        // With content 300 high, bounds 600 and a top inset of 64, y is max(300, 536) = 536.
        CGFloat y = std::max(scrollView.contentSize().height + bottomInset,
                             scrollView.bounds().size.height - inset.top);
        setFrame(CGRectMake(0, y, width, height()));
    }
    m_label->setFrame(bounds());
}

// Gives how far the content is dragged past its resting edge; negative means not past it. Header:
// with a top inset of 64, an offset of -118 gives 54, just enough to refresh. Footer: with content
// 1000, bounds 600 and no insets, rest is 400, so 444 gives 44. Content too short to scroll rests
// at -inset.top.
CGFloat UIPullToRefreshControl::pulledDistance(const UIScrollView& scrollView) const {
    CGPoint offset = scrollView.contentOffset();
    UIEdgeInsets inset = scrollView.contentInset();
    if (m_position == Position::Header)
        return -(offset.y + inset.top);
    CGFloat restingMaximum = std::max(-inset.top, scrollView.contentSize().height + inset.bottom -
                                                      scrollView.bounds().size.height);
    return offset.y - restingMaximum;
}

void UIPullToRefreshControl::scrollViewDidScroll(UIScrollView& scrollView) {
    place(scrollView);
    // Without a drag the state is left alone, so movement after release cannot turn the control
    // back to Pulling.
    if (isRefreshing() || !scrollView.isDragging())
        return;
    setState(pulledDistance(scrollView) >= height() ? State::Pulling : State::Idle);
}

void UIPullToRefreshControl::scrollViewDidChangeContentSize(UIScrollView& scrollView) {
    place(scrollView);
}

void UIPullToRefreshControl::scrollViewWillEndDragging(UIScrollView& scrollView) {
    if (m_state == State::Pulling && pulledDistance(scrollView) >= height())
        beginRefreshing();
    else if (m_state == State::Pulling)
        setState(State::Idle);
}

void UIPullToRefreshControl::beginRefreshing() {
    auto scrollView = m_scrollView.lock();
    if (!scrollView || isRefreshing())
        return;
    // NOTE: We keep ourselves: the action may take the control out of its scroll view.
    auto self = sharedAs<UIPullToRefreshControl>();
    setState(State::Refreshing);
    UIEdgeInsets inset = scrollView->contentInset();
    if (m_position == Position::Header) {
        // Saved before the inset changes, because place() reads it during a refresh. A top inset
        // of 64 becomes 118, and the offset moves to -118 to reveal the header unless the user is
        // still dragging.
        m_insetBefore = inset.top;
        inset.top += height();
        scrollView->setContentInset(inset);
        if (!scrollView->isDragging())
            scrollView->setContentOffset(CGPointMake(scrollView->contentOffset().x, -inset.top));
    } else {
        m_insetBefore = inset.bottom;
        inset.bottom += height();
        scrollView->setContentInset(inset);
        if (!scrollView->isDragging())
            scrollView->setContentOffset(
                CGPointMake(scrollView->contentOffset().x, scrollView->maximumContentOffset().y));
    }
    place(*scrollView);
    if (m_action) {
        // Runs last, since the action may call endRefreshing at once. The copy keeps the running
        // function alive if it replaces the control's action.
        auto action = m_action;
        action();
    }
}

void UIPullToRefreshControl::endRefreshing() {
    // A repeated call must stop here, or it would write back an old inset.
    if (!isRefreshing())
        return;
    setState(State::Idle);
    auto scrollView = m_scrollView.lock();
    if (!scrollView)
        return;
    // Read afresh and changed on one edge only, so a header and a footer refreshing together do
    // not undo each other.
    UIEdgeInsets inset = scrollView->contentInset();
    if (m_position == Position::Header)
        inset.top = m_insetBefore;
    else
        inset.bottom = m_insetBefore;
    scrollView->setContentInset(inset);
    CGPoint offset = scrollView->contentOffset();
    CGPoint minimum = scrollView->minimumContentOffset(), maximum = scrollView->maximumContentOffset();
    // The smaller inset can leave the offset out of range. With a new minimum of -64, an offset of
    // -118 moves to -64, while one already in range stays.
    if (!scrollView->isDragging())
        scrollView->setContentOffset(CGPointMake(offset.x, std::clamp(offset.y, minimum.y, maximum.y)));
    place(*scrollView);
}
