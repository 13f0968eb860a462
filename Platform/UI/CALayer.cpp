/*
 * Keeps a layer's look, its place in the layer tree and its running animations. With a view
 * attached, the frame, bounds, colour, opacity and hidden accessors go to the view and the layer's
 * own fields for them stay unused; otherwise setDrawn() stores them here. A parent owns its
 * sublayers while a child refers back weakly, so layers must be held by shared_ptr. Each added
 * animation gets a run loop task that ends it through finishAnimation(), the path explicit removal
 * takes too.
 */
#include "Platform/UI/CALayer.h"

#include "Platform/Core/RunLoop.h"
#include "Platform/UI/CAAnimation.h"
#include "Platform/UI/UIImageDrawing.h"
#include "Platform/UI/UIView.h"

#include <algorithm>

CALayer::~CALayer() = default;

CGRect CALayer::frame() const {
    return m_view ? m_view->frame() : m_frame;
}

void CALayer::setFrame(CGRect frame) {
    if (m_view)
        m_view->setFrame(frame);
    else
        setDrawn(m_frame, frame);
}

CGRect CALayer::bounds() const {
    if (m_view)
        return m_view->bounds();
    // A layer on its own has its bounds origin at zero: frame (10, 20, 30, 40) gives bounds (0, 0,
    // 30, 40).
    return CGRectMake(0, 0, m_frame.size.width, m_frame.size.height);
}

std::optional<UIColor> CALayer::backgroundColor() const {
    return m_view ? m_view->backgroundColor() : m_backgroundColor;
}

void CALayer::setBackgroundColor(std::optional<UIColor> color) {
    if (m_view)
        m_view->setBackgroundColor(std::move(color));
    else
        setDrawn(m_backgroundColor, std::move(color));
}

float CALayer::opacity() const {
    return m_view ? static_cast<float>(m_view->alpha()) : m_opacity;
}

void CALayer::setOpacity(float opacity) {
    if (m_view)
        m_view->setAlpha(opacity);
    else
        setDrawn(m_opacity, opacity);
}

bool CALayer::isHidden() const {
    return m_view ? m_view->isHidden() : m_hidden;
}

void CALayer::setHidden(bool hidden) {
    if (m_view)
        m_view->setHidden(hidden);
    else
        setDrawn(m_hidden, hidden);
}

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) {
    UIDisplayChanges::note();
    insertSublayer(layer, m_sublayers.size());
}

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layerArgument, size_t index) {
    UIDisplayChanges::note();
    // NOTE: The argument may be a reference into a list this call edits (a caller can
    // pass sublayers()[i]), so the rest works on a copy that keeps the layer alive.
    const std::shared_ptr<CALayer> layer = layerArgument;
    if (!layer || layer.get() == this)
        return;
    // Detaching comes before the clamp because the layer may already be in this list, which then
    // shrinks. Inserting A at 3 into [A, B, C] leaves [B, C], clamps the index to 2 and gives [B,
    // C, A].
    layer->removeFromSuperlayer();
    index = std::min(index, m_sublayers.size());
    m_sublayers.insert(m_sublayers.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->m_superlayer = weak_from_this();
}

void CALayer::removeFromSuperlayer() {
    auto parent = m_superlayer.lock();
    if (!parent)
        return;
    UIDisplayChanges::note();
    // The parent's entry may be the last owner, so this reference keeps the layer alive until
    // m_superlayer has been reset.
    auto self = shared_from_this();
    auto& siblings = parent->m_sublayers;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    m_superlayer.reset();
}

void CALayer::addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key) {
    if (!animation)
        return;
    std::string storedKey = key;
    // Unnamed animations get the keys "#1", "#2" and so on, so they do not replace one another.
    if (storedKey.empty())
        storedKey.append("#").append(std::to_string(++m_anonymousAnimations));
    for (auto it = m_animations.begin(); it != m_animations.end(); ++it) {
        if (it->first == storedKey) {
            // The old animation leaves the list before its delegate hears of it, and the loop ends
            // right after, since the delegate may edit the list and invalidate the iterator. The
            // local reference keeps the animation alive for the call.
            auto replaced = it->second;
            m_animations.erase(it);
            if (auto delegate = replaced->delegate.lock())
                delegate->animationDidStop(*replaced, false);
            break;
        }
    }
    m_animations.emplace_back(storedKey, animation);
    if (auto delegate = animation->delegate.lock())
        delegate->animationDidStart(*animation);
    // The task holds weak references, so a pending end keeps neither the layer nor the animation
    // alive; if either is gone, it does nothing.
    std::weak_ptr<CALayer> weak = weak_from_this();
    std::weak_ptr<CAAnimation> weakAnimation = animation;
    // Negative times count as zero: a begin time of 0.5 and a duration of 0.25 end after 0.75, a
    // begin time of -1 with the same duration after 0.25.
    double total = std::max(0.0, animation->beginTime) + std::max(0.0, animation->duration);
    auto finish = [weak, storedKey, weakAnimation]() {
        auto layer = weak.lock();
        auto running = weakAnimation.lock();
        if (layer && running)
            layer->finishAnimation(storedKey, running, true);
    };
    if (total > 0)
        RunLoop::main().postDelayed(total, finish);
    else
        RunLoop::main().post(finish);
}

// The caller must pass its own reference to the animation, not the one inside m_animations,
// because it is still used after the entry is erased.
void CALayer::finishAnimation(const std::string& key, const std::shared_ptr<CAAnimation>& animation,
                              bool finished) {
    auto it = std::find_if(m_animations.begin(), m_animations.end(), [&](const auto& entry) {
        // Matching the animation as well as the key stops the late task of a replaced animation
        // from ending its successor.
        return entry.first == key && entry.second == animation;
    });
    if (it == m_animations.end())
        return;
    // An animation that ran to its end may stay listed if removedOnCompletion is false; one
    // stopped early is always erased.
    if (animation->removedOnCompletion || !finished)
        m_animations.erase(it);
    if (auto delegate = animation->delegate.lock())
        delegate->animationDidStop(*animation, finished);
}

std::shared_ptr<CAAnimation> CALayer::animationForKey(const std::string& key) const {
    for (const auto& [storedKey, animation] : m_animations)
        if (storedKey == key)
            return animation;
    return nullptr;
}

std::vector<std::string> CALayer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : m_animations)
        keys.push_back(entry.first);
    return keys;
}

void CALayer::removeAnimationForKey(const std::string& key) {
    if (auto animation = animationForKey(key))
        finishAnimation(key, animation, false);
}

void CALayer::removeAllAnimations() {
    // Iterates over a copy, since finishAnimation() erases entries and delegates may remove more.
    // Those already gone are not found there and are skipped.
    auto animations = m_animations;
    for (const auto& [key, animation] : animations)
        finishAnimation(key, animation, false);
}

void CALayer::drawInContext(cairo_t* cr) const {
    if (m_contents)
        UIImageDrawing::draw(cr, *m_contents, bounds(), UIViewContentModeScaleToFill);
}
