#pragma once

#include "Platform/Graphics/UIColor.h"

#include <cairo.h>

// Makes the colour, with its alpha, the source of what the context draws next.
inline void setSourceColor(cairo_t* cr, const UIColor& color) {
    cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
}
