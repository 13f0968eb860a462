/*
 * Describes a layer transition by two strings on top of CAAnimation, so a layer stores, times and
 * ends it like other animations.
 */
#pragma once

#include "Platform/UI/CAAnimation.h"

inline constexpr const char* kCATransitionFade = "fade";
inline constexpr const char* kCATransitionMoveIn = "moveIn";
inline constexpr const char* kCATransitionPush = "push";
inline constexpr const char* kCATransitionReveal = "reveal";
// Directions belong in subtype; the four names above belong in type.
inline constexpr const char* kCATransitionFromRight = "fromRight";
inline constexpr const char* kCATransitionFromLeft = "fromLeft";
inline constexpr const char* kCATransitionFromTop = "fromTop";
inline constexpr const char* kCATransitionFromBottom = "fromBottom";

// A transition of a whole layer's contents (fade, push, ...) of a given type and
// direction.
class CATransition : public CAAnimation {
  public:
    static std::shared_ptr<CATransition> animation() { return std::make_shared<CATransition>(); }
    std::string type = kCATransitionFade;
    // Empty until set, so a new transition is a fade with no direction.
    std::string subtype;
};
