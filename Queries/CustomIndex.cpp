/*
 * Draws a strip of letters and turns touches on it into section numbers. Setting the delegate
 * fetches the letters and redraws them, and the drawing step stores the band height that later
 * maps a touch to a letter. A touch or a move reports a letter; lifting the finger reports only
 * the end.
 */
#include "Queries/CustomIndex.h"

#include "Platform/UI/CALayer.h"
#include "Platform/UI/CATextLayer.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITouch.h"
#include "Util/ScreenScale.h"

#include <cmath>

// Passing the same delegate again is how the strip is refreshed. A delegate that no longer exists
// leaves the strip empty.
void CustomIndex::setIndexViewDelegate(std::weak_ptr<CustomIndexDelegate> delegate) {
    m_delegate = std::move(delegate);
    auto listener = m_delegate.lock();
    letters = listener ? listener->indexViewTitle(*this) : std::vector<std::string>{};
    createIndexes();
}

void CustomIndex::createIndexes() {
    // This is a copy of the list, since removing a layer changes the parent's own list during the
    // loop.
    auto sublayers = layer().sublayers();
    for (auto& sublayer : sublayers)
        sublayer->removeFromSuperlayer();
    CGFloat height = bounds().size.height;
    // A strip 400 high with 20 letters gets bands of 20. The bands follow the height at this
    // moment, so a new height needs another call.
    letterHeight = letters.empty() ? 0 : height / CGFloat(letters.size());
    CGFloat fontSize = 14 * screenScaleFactor();
    for (size_t i = 0; i < letters.size(); ++i)
        layer().addSublayer(
            textLayerWithSize(fontSize, letters[i],
                              CGRectMake(0, CGFloat(i) * letterHeight, bounds().size.width, letterHeight)));
}

std::shared_ptr<CALayer> CustomIndex::textLayerWithSize(CGFloat size, const std::string& string,
                                                        CGRect frame) const {
    auto text = CATextLayer::layer();
    text->fontName = "ArialMT";
    text->fontSize = size;
    text->setFrame(frame);
    text->alignmentMode = kCAAlignmentCenter;
    // Matching the screen's scale makes the text render at full pixel density instead of being
    // enlarged from one pixel per point.
    text->setContentsScale(UIScreen::mainScreen()->scale());
    text->foregroundColor = UIColor(0, 140 / 255.0, 221 / 255.0, 1);
    text->string = string;
    return text;
}

int CustomIndex::indexForPosition(CGFloat y, CGFloat letterHeight, size_t letterCount) {
    if (letterCount == 0 || letterHeight <= 0)
        return 0;
    // With 5 letters of height 20, y = 47.6 gives 47 / 20 and so index 2; y = -30 is raised to 0
    // and y = 130 is lowered from 6 to 4. A finger that slides past an end therefore keeps the end
    // letter.
    int index = int(std::floor(y) / letterHeight);
    if (index < 0)
        index = 0;
    if (index > int(letterCount) - 1)
        index = int(letterCount) - 1;
    return index;
}

void CustomIndex::sendEventToDelegate(const UITouchSet& touches) {
    if (touches.empty())
        return;
    // Only the first touch of the set counts, so a second finger does not add a report.
    CGFloat y = touches.front()->locationInView(self<UIView>()).y;
    int index = indexForPosition(y, letterHeight, letters.size());
    std::string title = letters.empty() ? std::string() : letters[size_t(index)];
    if (auto listener = m_delegate.lock())
        listener->didSelectSectionAtIndex(*this, index, title);
}

void CustomIndex::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    UIView::touchesBegan(touches, event);
    // The letter is sent before the begin notice, so a listener that shows the letter on that
    // notice already has its text.
    sendEventToDelegate(touches);
    if (auto listener = m_delegate.lock())
        listener->indexViewTouchesBegan(*this);
}

void CustomIndex::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    UIView::touchesMoved(touches, event);
    sendEventToDelegate(touches);
}

void CustomIndex::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    UIView::touchesEnded(touches, event);
    if (auto listener = m_delegate.lock())
        listener->indexViewTouchesEnd(*this);
}
