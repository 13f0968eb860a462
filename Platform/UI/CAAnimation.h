#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

class CAAnimation;

// Told when an animation added to a layer starts and stops. Held weakly.
class CAAnimationDelegate {
  public:
    virtual ~CAAnimationDelegate() = default;
    virtual void animationDidStart(CAAnimation& /*animation*/) {}
    virtual void animationDidStop(CAAnimation& /*animation*/, bool /*finished*/) {}
};

inline constexpr const char* kCAMediaTimingFunctionLinear = "linear";
inline constexpr const char* kCAMediaTimingFunctionEaseIn = "easeIn";
inline constexpr const char* kCAMediaTimingFunctionEaseOut = "easeOut";
inline constexpr const char* kCAMediaTimingFunctionEaseInEaseOut = "easeInEaseOut";
inline constexpr const char* kCAMediaTimingFunctionDefault = "default";

// CAAnimation describes a change of a layer property over time. The stand-in does not
// interpolate: a layer keeps an added animation for its duration (so tests and drawing
// can see it is running), then removes it and tells the delegate that it finished.
class CAAnimation {
  public:
    virtual ~CAAnimation() = default;

    double duration = 0.25;
    double beginTime = 0;
    std::string timingFunction = kCAMediaTimingFunctionDefault;
    bool removedOnCompletion = true;
    std::string fillMode;
    float repeatCount = 0;
    std::weak_ptr<CAAnimationDelegate> delegate;
};

// An animation of one property (its key path) from one value to another.
class CAPropertyAnimation : public CAAnimation {
  public:
    std::string keyPath;
};
