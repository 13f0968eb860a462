#pragma once

#include "Platform/UI/CAAnimation.h"

// A property animation through a list of values at relative key times.
class CAKeyframeAnimation : public CAPropertyAnimation {
  public:
    static std::shared_ptr<CAKeyframeAnimation> animationWithKeyPath(std::string keyPath) {
        auto animation = std::make_shared<CAKeyframeAnimation>();
        animation->keyPath = std::move(keyPath);
        return animation;
    }
    std::vector<std::any> values;
    std::vector<double> keyTimes;
};
