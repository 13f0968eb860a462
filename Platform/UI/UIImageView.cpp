/*
 * Shows a still image, a highlighted one or a timed sequence. The animation has no timer of its
 * own: displayedImage works out the current picture from the run loop's clock and the start time,
 * and drawRect asks for another draw at the next picture's boundary. Sizes follow the picture
 * displayed at that moment.
 */
#include "Platform/UI/UIImageView.h"

#include "Platform/Core/RunLoop.h"
#include "Platform/UI/UIImageDrawing.h"

#include <cmath>

std::shared_ptr<UIImageView> UIImageView::createWithImage(std::shared_ptr<UIImage> image) {
    CGSize size = UIImageDrawing::sizeOf(image.get());
    auto view = create(CGRectMake(0, 0, size.width, size.height));
    view->setImage(std::move(image));
    return view;
}

UIImageView::UIImageView() {
    setUserInteractionEnabled(false);
}

void UIImageView::setImage(std::shared_ptr<UIImage> image) {
    setDrawn(m_image, std::move(image));
    invalidateIntrinsicContentSize();
}

double UIImageView::passDuration() const {
    if (m_animationDuration > 0)
        return m_animationDuration;
    // Without a set duration each picture lasts a thirtieth of a second, so 15 pictures take 0.5
    // s.
    return static_cast<double>(m_animationImages.size()) / 30.0;
}

void UIImageView::startAnimating() {
    if (m_animationImages.empty())
        return;
    setDrawn(m_animating, true);
    setDrawn(m_animationStart, RunLoop::main().now());
}

void UIImageView::stopAnimating() {
    setDrawn(m_animating, false);
}

bool UIImageView::isAnimating() const {
    if (!m_animating || m_animationImages.empty())
        return false;
    // A repeat count of zero or less runs until stopAnimating.
    if (m_animationRepeatCount <= 0)
        return true;
    double elapsed = RunLoop::main().now() - m_animationStart;
    // The clock ends the animation; m_animating itself stays true.
    return elapsed < passDuration() * m_animationRepeatCount;
}

std::shared_ptr<UIImage> UIImageView::displayedImage() const {
    if (isAnimating()) {
        double pass = passDuration();
        double elapsed = RunLoop::main().now() - m_animationStart;
        // With 4 pictures, a 2 s pass and 2.5 s elapsed, the position is 0.25 and the index 1.
        double position = pass > 0 ? std::fmod(elapsed, pass) / pass : 0;
        size_t index = static_cast<size_t>(position * static_cast<double>(m_animationImages.size()));
        // Guards against rounding up to one past the last picture.
        return m_animationImages[std::min(index, m_animationImages.size() - 1)];
    }
    if (m_highlighted && m_highlightedImage)
        return m_highlightedImage;
    return m_image;
}

CGSize UIImageView::sizeThatFits(CGSize) const {
    auto image = displayedImage();
    return image ? UIImageDrawing::sizeOf(image.get()) : CGSizeZero;
}

CGSize UIImageView::intrinsicContentSize() const {
    auto image = displayedImage();
    if (!image)
        return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
    return UIImageDrawing::sizeOf(image.get());
}

void UIImageView::drawRect(cairo_t* cr, CGRect) const {
    if (auto image = displayedImage())
        UIImageDrawing::draw(cr, *image, bounds(), contentMode());
    // An animation shows its next picture at the next frame's boundary.
    if (isAnimating()) {
        double pass = passDuration();
        double frame = pass / static_cast<double>(m_animationImages.size());
        if (frame > 0) {
            double elapsed = RunLoop::main().now() - m_animationStart;
            // With 0.5 s frames and 1.2 s elapsed, the next draw is due 1.5 s after the start.
            UIDisplayChanges::frameDueAt(m_animationStart + (std::floor(elapsed / frame) + 1) * frame);
        }
    }
}
