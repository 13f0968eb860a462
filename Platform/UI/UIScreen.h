#pragma once

#include "Platform/Graphics/CGGeometry.h"

#include <memory>
#include <optional>

// UIScreen is the device's screen: its size in points and its scale (pixels per
// point). The main screen takes both from the settings (screen width and height; 320 ×
// 568 at scale 2 when none are set); tests may set them directly.
class UIScreen {
  public:
    static std::shared_ptr<UIScreen> mainScreen();

    CGRect bounds() const;
    CGFloat scale() const;
    // The screen less the status bar (20 points at the top).
    CGRect applicationFrame() const;

    // Tests: a fixed size and scale, or (nullopt) the settings' again.
    void setSize(std::optional<CGSize> size) { m_size = size; }
    void setScale(std::optional<CGFloat> scale) { m_scale = scale; }
    void reset();

  private:
    std::optional<CGSize> m_size;
    std::optional<CGFloat> m_scale;
};
