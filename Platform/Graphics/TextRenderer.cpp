/*
 * Draws a text by building a layout on a context made for the target cairo context, then showing
 * it under a clip.
 */
#include "Platform/Graphics/TextRenderer.h"

#include "Platform/Graphics/FontConfiguration.h"
#include "Platform/Graphics/PangoTextLayout.h"

int TextRenderer::draw(cairo_t* cr, const NSAttributedString& text, CGRect rect,
                       const TextLayoutOptions& options) {
    if (text.string().empty())
        return 0;
    TextLayoutOptions laidOut = options;
    laidOut.maxSize.width = rect.size.width;
    FontConfiguration::ensureLoaded();
    PangoContext* context = pango_cairo_create_context(cr);
    PangoTextLayout::configure(context);
    int unknown = 0;
    {
        // The inner scope destroys the layout before its context is released.
        PangoTextLayout layout(context, text, laidOut);
        cairo_save(cr);
        // Lines past the line limit are not drawn.
        CGSize shown = layout.size();
        // The clip is slightly larger than the text, leaving room for overhanging ink: x 10 and
        // width 100 give 8 to 112.
        cairo_rectangle(cr, rect.origin.x - 2, rect.origin.y, rect.size.width + 4, shown.height + 0.5);
        cairo_clip(cr);
        cairo_move_to(cr, rect.origin.x, rect.origin.y);
        pango_cairo_show_layout(cr, layout.layout());
        cairo_restore(cr);
        unknown = layout.unknownGlyphCount();
    }
    g_object_unref(context);
    return unknown;
}
