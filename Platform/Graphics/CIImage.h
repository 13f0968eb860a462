#pragma once

#include "Platform/Graphics/CGGeometry.h"

#include <cstdint>
#include <vector>

// CIImage is the output of an image filter: an opaque grey-scale bitmap whose extent
// is measured in its own pixels, not yet rendered for any screen. The filters the app
// uses (the QR-code generator) make one pixel per module, so the image is meant to be
// scaled up without interpolation before it is shown. Immutable once made.
class CIImage {
  public:
    CIImage(int width, int height, std::vector<uint8_t> grey)
        : m_width(width), m_height(height), m_grey(std::move(grey)) {}

    CGRect extent() const { return CGRectMake(0, 0, double(m_width), double(m_height)); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The grey level of a pixel, 0 black to 255 white; white outside the image.
    uint8_t greyAt(int x, int y) const {
        return x < 0 || y < 0 || x >= m_width || y >= m_height ? 255 : m_grey[size_t(y) * m_width + x];
    }

  private:
    int m_width;
    int m_height;
    std::vector<uint8_t> m_grey;
};
