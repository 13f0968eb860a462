#pragma once

#include "Platform/Graphics/CGGeometry.h"
#include "Platform/Graphics/NSAttributedString.h"
#include "Platform/Graphics/TextLayoutOptions.h"

#include <cairo.h>

// TextRenderer draws text with pango into a cairo context, laid out the way
// PangoTextMeasurer measures it. Main thread only.
class TextRenderer {
  public:
    // Draws the text from the top of `rect`, within its width, aligned as the options
    // say. Answers the number of glyphs that no installed font has (drawn as boxes).
    static int draw(cairo_t* cr, const NSAttributedString& text, CGRect rect,
                    const TextLayoutOptions& options);
};
