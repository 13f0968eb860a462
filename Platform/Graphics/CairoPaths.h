#pragma once

#include "Platform/Graphics/CGGeometry.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

// Starts a new path that outlines the rectangle with its corners rounded by the radius
// (at most half the shorter side; square corners for none).
inline void addRoundedRectanglePath(cairo_t* cr, CGRect r, CGFloat radius) {
    radius = std::min({radius, r.size.width / 2, r.size.height / 2});
    cairo_new_path(cr);
    if (radius <= 0) {
        cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
        return;
    }
    double x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}
