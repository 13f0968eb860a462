#pragma once

#include "Platform/Core/CHandle.h"

#include <cairo.h>

// The owning handles of the cairo objects made for drawing. A surface that images
// share is a std::shared_ptr made from a Cairo::Surface (see adoptCairoSurface).
namespace Cairo {

using Context = CHandle<cairo_t, cairo_destroy>;
using Surface = CHandle<cairo_surface_t, cairo_surface_destroy>;
using Pattern = CHandle<cairo_pattern_t, cairo_pattern_destroy>;
using FontOptions = CHandle<cairo_font_options_t, cairo_font_options_destroy>;

} // namespace Cairo
