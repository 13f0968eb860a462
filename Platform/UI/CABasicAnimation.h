#pragma once

#include "Platform/UI/CAAnimation.h"

// A property animation between two values (CATransform3D, double, CGPoint, ... in
// std::any, as the key path wants).
class CABasicAnimation : public CAPropertyAnimation {
  public:
    static std::shared_ptr<CABasicAnimation> animationWithKeyPath(std::string keyPath) {
        auto animation = std::make_shared<CABasicAnimation>();
        animation->keyPath = std::move(keyPath);
        return animation;
    }
    std::any fromValue;
    std::any toValue;
};
