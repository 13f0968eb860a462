#pragma once

#include "Platform/Graphics/CGGeometry.h"

#include <cairo.h>

#include <filesystem>
#include <memory>

class CALayer;
class UIView;

// UIViewRenderer draws view trees with cairo as a person would see them: each view's
// background (rounded by the layer's corner radius), its own contents (drawRect), its
// layer's sublayers and border, then its subviews, each placed by its frame, bounds
// origin (scroll offset) and transform; hidden views and views of alpha 0 are skipped,
// alpha fades a view with its subviews, and clipping views clip them. The whole screen
// is every visible window, back to front, on white. Main thread only.
class UIViewRenderer {
  public:
    using Surface = std::shared_ptr<cairo_surface_t>;

    // The view tree alone, at its own size, on a transparent background.
    static Surface renderView(const std::shared_ptr<UIView>& view, CGFloat scale);
    // Every visible window of the application at the main screen's size.
    static Surface renderScreen(CGFloat scale);
    // The same into `surface`, an image surface of that size kept from frame to frame
    // (everything in it is drawn over).
    static void drawScreen(cairo_surface_t* surface, CGFloat scale);
    // Draws one view (and its subviews) into `cr`, whose origin is the view's
    // superview's (or the screen's) coordinate origin.
    static void drawView(cairo_t* cr, const UIView& view);
    static bool writePNG(const Surface& surface, const std::filesystem::path& path);

  private:
    static void drawLayer(cairo_t* cr, const CALayer& layer);
};
