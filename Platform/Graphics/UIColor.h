#pragma once

#include <memory>

class UIImage;

// UIColor is a colour value: red, green, blue and alpha, each from 0 to 1, in the
// device RGB space, or a pattern that tiles an image. Colours are plain values; the
// named constructors give the platform's standard colours.
class UIColor {
  public:
    constexpr UIColor() = default;
    constexpr UIColor(double red, double green, double blue, double alpha = 1.0)
        : m_red(red), m_green(green), m_blue(blue), m_alpha(alpha) {}

    static UIColor colorWithRed(double red, double green, double blue, double alpha) {
        return UIColor(red, green, blue, alpha);
    }
    static UIColor colorWithWhite(double white, double alpha) { return UIColor(white, white, white, alpha); }
    // A colour that tiles the image; its components read as opaque black.
    static UIColor colorWithPatternImage(std::shared_ptr<UIImage> image);

    static UIColor blackColor() { return UIColor(0, 0, 0); }
    static UIColor whiteColor() { return UIColor(1, 1, 1); }
    static UIColor clearColor() { return UIColor(0, 0, 0, 0); }
    static UIColor darkGrayColor() { return colorWithWhite(1.0 / 3.0, 1); }
    static UIColor lightGrayColor() { return colorWithWhite(2.0 / 3.0, 1); }
    static UIColor grayColor() { return colorWithWhite(0.5, 1); }
    static UIColor redColor() { return UIColor(1, 0, 0); }
    static UIColor greenColor() { return UIColor(0, 1, 0); }
    static UIColor blueColor() { return UIColor(0, 0, 1); }
    static UIColor orangeColor() { return UIColor(1, 0.5, 0); }
    static UIColor yellowColor() { return UIColor(1, 1, 0); }
    // The tint of standard controls (buttons of the system type, bar items).
    static UIColor systemBlueColor() { return UIColor(0, 122.0 / 255, 1); }

    double red() const { return m_red; }
    double green() const { return m_green; }
    double blue() const { return m_blue; }
    double alpha() const { return m_alpha; }
    const std::shared_ptr<UIImage>& patternImage() const { return m_pattern; }

    // Writes the four components; answers false for a pattern colour, which has none.
    bool getRed(double* red, double* green, double* blue, double* alpha) const;
    UIColor colorWithAlphaComponent(double alpha) const;

    bool operator==(const UIColor& other) const {
        return m_red == other.m_red && m_green == other.m_green && m_blue == other.m_blue &&
               m_alpha == other.m_alpha && m_pattern == other.m_pattern;
    }

  private:
    double m_red = 0;
    double m_green = 0;
    double m_blue = 0;
    double m_alpha = 1;
    std::shared_ptr<UIImage> m_pattern;
};
