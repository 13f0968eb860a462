/*
 * Shows a dark box with text or a spinner over a view and keeps it alive in a static list until it
 * is dismissed. The class operations that show something go through present(), which creates the
 * overlay and attaches it to the view; showMessage() then fills and lays out the box. Creation
 * already enters the overlay in the list, so from then on only hide() ends its life there. The
 * timer, a touch and the class-wide dismissals all end in hide(). The list is in order of
 * creation, so its front is the oldest overlay.
 */
#include "Util/HUDView.h"

#include "Platform/Core/SharedState.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/CAKeyframeAnimation.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Util/LocalizedString.h"
#include "Util/ScreenScale.h"

#include <algorithm>

namespace {

// The class-wide list of live overlays, oldest first. It owns them: an overlay lives
// until it is dismissed, even when the view it covered has gone.
std::vector<std::shared_ptr<HUDView>>& liveList() {
    static std::vector<std::shared_ptr<HUDView>> list;
    // Constructed once, on the first use of the list, and after it, so at exit it is destroyed
    // before the list.
    static const SharedState::Reset reset(HUDView::dismissAllHud);
    return list;
}

CGSize measure(const std::optional<std::string>& text, const UIFont& font, CGFloat widthLimit) {
    // A missing or empty text takes no room, so it adds nothing to the box. Otherwise the height
    // of 10000 leaves the width as the limit that matters, and a negative width counts as 0.
    if (!text || text->empty())
        return CGSizeZero;
    return TextMeasurer::shared().measure(*text, font, CGSizeMake(std::max<CGFloat>(widthLimit, 0), 10000),
                                          0);
}

} // namespace

// Class operations

std::shared_ptr<HUDView> HUDView::present(const std::shared_ptr<UIView>& view, bool touchToHide) {
    // Creation enters the overlay in the live list, so without a view it is still live, with a
    // zero frame, until dismissed.
    auto overlay = HUDView::create(view ? view->bounds() : CGRectZero);
    overlay->setTouchToHide(touchToHide);
    if (view)
        view->addSubview(overlay);
    return overlay;
}

std::shared_ptr<HUDView> HUDView::showMessageToView(const std::shared_ptr<UIView>& view,
                                                    const std::string& msg,
                                                    const std::optional<std::string>& subtitle,
                                                    bool touchToHide, double delayHidden) {
    // This must come before present(), which would already leave an overlay in the live list.
    if (msg.empty())
        return nullptr;
    auto overlay = present(view, touchToHide);
    overlay->showMessage(msg, subtitle, false);
    // An exact comparison: any value other than the constant itself starts a timer.
    if (delayHidden != NeverDelay)
        overlay->delayHides(delayHidden);
    return overlay;
}

std::shared_ptr<HUDView> HUDView::showMessageToView(const std::shared_ptr<UIView>& view,
                                                    const std::string& msg,
                                                    const std::optional<std::string>& subtitle,
                                                    bool touchToHide) {
    return showMessageToView(view, msg, subtitle, touchToHide, NeverDelay);
}

std::shared_ptr<HUDView> HUDView::showMessageToView(const std::shared_ptr<UIView>& view,
                                                    const std::string& msg,
                                                    const std::optional<std::string>& subtitle) {
    return showMessageToView(view, msg, subtitle, false);
}

std::shared_ptr<HUDView> HUDView::showLoadingToView(const std::shared_ptr<UIView>& view,
                                                    const std::string& msg,
                                                    const std::optional<std::string>& subtitle,
                                                    bool touchToHide) {
    auto overlay = present(view, touchToHide);
    // An empty text is accepted here, unlike for a message, and gives a square box around the
    // spinner.
    overlay->showMessage(msg, subtitle, true);
    return overlay;
}

std::shared_ptr<HUDView> HUDView::showLoadingToView(const std::shared_ptr<UIView>& view,
                                                    const std::string& msg,
                                                    const std::optional<std::string>& subtitle) {
    return showLoadingToView(view, msg, subtitle, false);
}

std::shared_ptr<HUDView> HUDView::showLoading(const std::shared_ptr<UIView>& view) {
    return showLoadingToView(view, localizedString("Loading..."), std::nullopt);
}

void HUDView::setTouchHide(bool touchToHide) {
    // Calling front() on an empty vector is undefined, hence the test.
    if (!liveList().empty())
        liveList().front()->setTouchToHide(touchToHide);
}

void HUDView::dismissCurrent() {
    if (!liveList().empty())
        liveList().front()->hide();
}

void HUDView::dismissAllHud() {
    // A snapshot: each dismissal takes its overlay out of the list.
    auto snapshot = liveList();
    for (auto& overlay : snapshot)
        overlay->hide();
}

std::vector<std::shared_ptr<HUDView>> HUDView::liveOverlays() {
    // The caller gets a copy whose pointers keep the overlays alive even after they are dismissed.
    return liveList();
}

// Instance

HUDView::~HUDView() = default;

// Builds the view tree: the box in the overlay, the icon and both labels in the box. The frames
// given here are provisional, since showMessage() sets them again from the measured texts, except
// for the box's vertical position.
void HUDView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    const CGFloat F = screenScaleFactor();
    const CGFloat W = frame.size.width;
    const CGFloat H = frame.size.height;
    setBackgroundColor(UIColor::clearColor());

    // The y value stays in force for a message with text: an overlay 480 high at F = 1 gives (480
    // - 60) / 2 - 20 = 190, a little above the middle.
    m_imageView = UIImageView::create(CGRectMake((W - 220 * F) / 2, (H - 60 * F) / 2 - 20, 220 * F, 60 * F));
    m_imageView->setBackgroundColor(UIColor(0, 0, 0, 0.6));
    CALayer& box = m_imageView->layer();
    box.setCornerRadius(5);
    box.setShadowColor(UIColor::blackColor());
    box.setShadowOpacity(0.6f);
    box.setShadowRadius(5);
    box.setShadowOffset(CGSizeMake(2, 2));
    addSubview(m_imageView);

    m_iconView = UIImageView::create(CGRectMake(10, 30 * F, 0, 0));
    m_imageView->addSubview(m_iconView);

    CGFloat labelWidth = 220 * F - 35;
    m_textLbl = UILabel::create(CGRectMake(25, 10, labelWidth, 20));
    m_subTextLbl = UILabel::create(CGRectMake(25, 30, labelWidth, 20));
    for (auto& label : {m_textLbl, m_subTextLbl}) {
        label->setBackgroundColor(UIColor::clearColor());
        label->setTextColor(UIColor::whiteColor());
        label->setFont(UIFont::systemFontOfSize(13 * F));
        // Zero lines means no limit, so a long text wraps within its label.
        label->setNumberOfLines(0);
        m_imageView->addSubview(label);
    }

    // Holds for overlays made with create(); present() overrides it at once.
    m_touchToHide = true;
    // Joined last, when all subviews exist, so an overlay found in the list is fully built.
    liveList().push_back(self<HUDView>());
}

// Measures the texts first, sizes the box from them, then places the labels and the spinner or
// icon inside. It needs the overlay's bounds and the subviews made by initWithFrame().
void HUDView::showMessage(const std::string& text, const std::optional<std::string>& subtitle, bool loading) {
    const CGFloat F = screenScaleFactor();
    const CGSize overlaySize = bounds().size;

    m_textLbl->setText(text);
    m_subTextLbl->setText(subtitle.value_or(""));
    // Only a missing subtitle hides the label; an empty one leaves it showing at zero size.
    m_subTextLbl->setHidden(!subtitle);
    m_emptyMessage = text.empty();

    // The widest a line may be: the overlay less 60, less the title's inset of 25, less
    // 15.
    CGFloat widthLimit = overlaySize.width - 100;
    CGSize title = measure(text, m_textLbl->font(), widthLimit);
    CGSize sub = measure(subtitle, m_subTextLbl->font(), widthLimit);

    // A title of 100 by 16 without a subtitle gives a height of 36 and a width of 25 + 100 + 30 =
    // 155. At F = 2 that becomes 310 by 72, and an overlay 300 wide then cuts the width to 300.
    // With neither text the width is 80.
    CGFloat h = std::max<CGFloat>(20 + title.height + sub.height, 35);
    CGFloat w = std::max(m_emptyMessage ? 80 : 25 + title.width + 30, 25 + sub.width + 30);
    // A factor of 1 or less leaves the size alone, so the box is never shrunk by it.
    if (F > 1) {
        w *= F;
        h *= F;
    }
    // Grown by the scale factor, a box around a long line could outgrow the overlay and
    // stick out on both sides; it is kept within it.
    if (overlaySize.width > 0)
        w = std::min(w, overlaySize.width);
    // Comes after scaling and clamping, so that the box ends up square: 160 by 160 at F = 2 when
    // no subtitle widens it.
    if (m_emptyMessage)
        h = w;

    CGRect box = m_imageView->frame();
    box.origin.x = (overlaySize.width - w) / 2;
    // Only a box without a title is centred vertically; the others keep the y from
    // initWithFrame().
    if (m_emptyMessage)
        box.origin.y = (overlaySize.height - h) / 2;
    box.size = CGSizeMake(w, h);
    m_imageView->setFrame(box);

    // Title and subtitle are centred as one block: (36 - 16) / 2 = 10 for the box above. The
    // subtitle starts at the title's left edge, not at a centre of its own.
    CGFloat titleY = (h - title.height - sub.height) / 2;
    CGFloat labelX = (w - title.width) / 2;
    m_textLbl->setFrame(CGRectMake(labelX, titleY, title.width, title.height));
    m_subTextLbl->setFrame(CGRectMake(labelX, titleY + title.height, sub.width, sub.height));
    m_iconView->setFrame(CGRectMake(10, h / 2, 0, 0));
    // The shadow follows an explicit path, which has to be set again after each change of the
    // box's size.
    m_imageView->layer().setShadowPath(m_imageView->bounds());

    if (loading) {
        bool large = F > 1 || m_emptyMessage;
        m_spinner = UIActivityIndicatorView::createWithStyle(large ? UIActivityIndicatorViewStyleWhiteLarge
                                                                   : UIActivityIndicatorViewStyleWhite);
        CGFloat spinnerWidth = m_spinner->frame().size.width;
        // Beside a text the spinner's left edge is 10 from the box's: a width of 20 puts the
        // centre at 20. Without a title it sits in the middle.
        m_spinner->setCenter(m_emptyMessage ? CGPointMake(w / 2, h / 2)
                                            : CGPointMake(spinnerWidth / 2 + 10, h / 2));
        m_spinner->startAnimating();
        m_imageView->addSubview(m_spinner);
        // Both labels give up their centred x and start 10 after the spinner: 10 + 20 + 10 = 40
        // for a spinner 20 wide.
        CGFloat textX = m_spinner->frame().origin.x + spinnerWidth + 10;
        CGRect frame = m_textLbl->frame();
        frame.origin.x = textX;
        m_textLbl->setFrame(frame);
        frame = m_subTextLbl->frame();
        frame.origin.x = textX;
        m_subTextLbl->setFrame(frame);
    } else {
        m_iconView->setContentMode(UIViewContentModeScaleAspectFit);
        m_iconView->setImage(UIImage::imageNamed("info.png"));
    }

    // The box pops in from a slightly larger size.
    auto pop = CAKeyframeAnimation::animationWithKeyPath("transform");
    // The last value is the natural size, so nothing jumps when the animation ends.
    pop->values = {CATransform3DMakeScale(1.2, 1.2, 1), CATransform3DMakeScale(1, 1, 1)};
    pop->duration = 0.1;
    pop->timingFunction = kCAMediaTimingFunctionEaseOut;
    m_imageView->layer().addAnimation(pop);
}

void HUDView::delayHides(double seconds) {
    // The earlier timer is given up first, so the overlay holds one pending dismissal at most.
    m_timer.reset();
    // The overlay owns the timer and the timer its callback; a strong pointer in there would close
    // a cycle and keep the overlay alive.
    std::weak_ptr<HUDView> weak = self<HUDView>();
    m_timer = Timer::once(seconds, [weak]() {
        // A timer that outlives its overlay's dismissal has nothing left to do.
        if (auto overlay = weak.lock(); overlay && overlay->isLive())
            overlay->hide();
    });
}

void HUDView::hide() {
    // NOTE: the live list may hold the last reference; keep the overlay alive until
    // this call has finished with it.
    auto keep = self<HUDView>();
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    removeFromSuperview();
    auto& list = liveList();
    // The value compared is the local pointer, not an element of the list, because std::remove
    // moves elements while it compares. When the overlay has already left the list, nothing is
    // erased.
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
}

bool HUDView::isLive() const {
    auto& list = liveList();
    // Compares addresses, so it answers for this very object; delayHides() relies on it to skip an
    // overlay that something else still holds after dismissal.
    return std::any_of(list.begin(), list.end(),
                       [this](const auto& overlay) { return overlay.get() == this; });
}

// The overlay swallows every touch, so nothing under it reacts while it shows.
void HUDView::touchesBegan(const UITouchSet&, UIEvent*) {
    if (m_touchToHide)
        hide();
}

// The empty overrides matter: UIKit's own versions pass a touch up the responder chain, which
// leads to the covered view.
void HUDView::touchesMoved(const UITouchSet&, UIEvent*) {}

void HUDView::touchesEnded(const UITouchSet&, UIEvent*) {}

void HUDView::touchesCancelled(const UITouchSet&, UIEvent*) {}

void HUDView::animationDidStop(CAAnimation&, bool finished) {
    // An animation that was cut short leaves the background as it is.
    if (finished)
        setBackgroundColor(UIColor(0, 0, 0, 0.1));
}
