/*
 * Turns attributed text into a Pango layout and works out how many lines fit and how large they
 * are. The constructor does all of it in order: text and base font, attributes per run, alignment
 * and width, then a measuring pass, and a second one if the text has to be cut with an ellipsis.
 * Pango counts lengths in units of 1/PANGO_SCALE and text positions in UTF-8 bytes, so sizes and
 * run ranges are converted on the way in, and sizes again on the way out.
 */
#include "Platform/Graphics/PangoTextLayout.h"

#include "Platform/Graphics/CairoHandle.h"
#include "Platform/Graphics/FontConfiguration.h"

#include <algorithm>
#include <cmath>

namespace {

// Maps 0 to 1 onto Pango's 16-bit range, rounding to nearest: 0.5 gives 32768. Clamping first
// keeps the cast within range.
guint16 channel(double component) {
    return static_cast<guint16>(std::clamp(component, 0.0, 1.0) * 65535.0 + 0.5);
}

// Pango holds colour and opacity as separate attributes, so both are set over the same bytes. The
// list takes ownership of each attribute, and changing rather than inserting makes a later colour
// replace an earlier one where they overlap.
void insertColor(PangoAttrList* list, const UIColor& color, bool background, guint start, guint end) {
    PangoAttribute* attribute =
        background
            ? pango_attr_background_new(channel(color.red()), channel(color.green()), channel(color.blue()))
            : pango_attr_foreground_new(channel(color.red()), channel(color.green()), channel(color.blue()));
    attribute->start_index = start;
    attribute->end_index = end;
    pango_attr_list_change(list, attribute);
    PangoAttribute* alpha = background ? pango_attr_background_alpha_new(channel(color.alpha()))
                                       : pango_attr_foreground_alpha_new(channel(color.alpha()));
    alpha->start_index = start;
    alpha->end_index = end;
    pango_attr_list_change(list, alpha);
}

PangoEllipsizeMode ellipsizeMode(NSLineBreakMode mode) {
    switch (mode) {
    case NSLineBreakByTruncatingHead:
        return PANGO_ELLIPSIZE_START;
    case NSLineBreakByTruncatingTail:
        return PANGO_ELLIPSIZE_END;
    case NSLineBreakByTruncatingMiddle:
        return PANGO_ELLIPSIZE_MIDDLE;
    default:
        return PANGO_ELLIPSIZE_NONE;
    }
}

// Sizes of ten million units or more count as no limit at all, and so does NaN, for which both
// comparisons fail. Negative sizes count as bounded.
bool bounded(CGFloat value) {
    return value < CGFLOAT_MAX_VALUE / 2 && value < 1e7;
}

} // namespace

// The caller owns the result and must free it with pango_font_description_free. Sizes below 1 are
// raised to 1; a 17-point font becomes 17 × 1024 = 17408 Pango units.
PangoFontDescription* PangoTextLayout::newFontDescription(const UIFont& font) {
    PangoFontDescription* description = pango_font_description_new();
    std::string families = font.familyList();
    pango_font_description_set_family(description, families.c_str());
    pango_font_description_set_weight(description, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Sizes are in the user units of the drawing (points), not in typographic points at
    // some resolution: a 17-point font is 17 units high at any scale.
    pango_font_description_set_absolute_size(description, std::max(1.0, font.pointSize()) * PANGO_SCALE);
    return description;
}

void PangoTextLayout::configure(PangoContext* context) {
    Cairo::FontOptions options(cairo_font_options_create());
    // Hinting would fit metrics and outlines to the pixel grid, and measurements would then vary
    // with the drawing scale.
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options.get());
    // Fractional advances, so that a text measures the same at every drawing scale.
    pango_context_set_round_glyph_positions(context, FALSE);
}

// The context is made on the first call and kept for the life of the process. Callers borrow the
// pointer and must not release it.
PangoContext* PangoTextLayout::measuringContext() {
    static PangoContext* context = [] {
        FontConfiguration::ensureLoaded();
        PangoFontMap* fontMap = pango_cairo_font_map_new();
        PangoContext* created = pango_font_map_create_context(fontMap);
        // The context holds its own reference to the font map, so ours can go.
        g_object_unref(fontMap);
        configure(created);
        return created;
    }();
    return context;
}

PangoTextLayout::PangoTextLayout(PangoContext* context, const NSAttributedString& text,
                                 const TextLayoutOptions& options) {
    m_layout = pango_layout_new(context);
    const std::string& utf8 = text.string();
    pango_layout_set_text(m_layout, utf8.c_str(), static_cast<int>(utf8.size()));

    PangoFontDescription* description = newFontDescription(options.font);
    pango_layout_set_font_description(m_layout, description);
    // The layout has copied the description, so it is freed here; the attribute built from a run's
    // font below copies its own in the same way.
    pango_font_description_free(description);

    PangoAttrList* attributes = pango_attr_list_new();
    // The base colour covers the whole text and goes in first, so that a run's own foreground
    // colour can replace it.
    insertColor(attributes, options.color, false, 0, PANGO_ATTR_INDEX_TO_TEXT_END);
    for (const NSAttributedString::Run& run : text.runs()) {
        // Runs count UTF-16 units but Pango wants byte offsets. In "éa" the run {1, 1} covers
        // bytes 2 to 3, because é is one unit but two bytes.
        guint start = static_cast<guint>(text.byteOffset(run.range.location));
        guint end = static_cast<guint>(text.byteOffset(run.range.location + run.range.length));
        const NSAttributes& a = run.attributes;
        if (a.font) {
            PangoFontDescription* runFont = newFontDescription(*a.font);
            PangoAttribute* attribute = pango_attr_font_desc_new(runFont);
            pango_font_description_free(runFont);
            attribute->start_index = start;
            attribute->end_index = end;
            pango_attr_list_change(attributes, attribute);
        }
        if (a.foregroundColor)
            insertColor(attributes, *a.foregroundColor, false, start, end);
        if (a.backgroundColor)
            insertColor(attributes, *a.backgroundColor, true, start, end);
        // An underline colour takes effect only together with an underline, and any style other
        // than none or double is drawn as a single line.
        if (a.underlineStyle && *a.underlineStyle != NSUnderlineStyleNone) {
            PangoAttribute* attribute = pango_attr_underline_new(*a.underlineStyle == NSUnderlineStyleDouble
                                                                     ? PANGO_UNDERLINE_DOUBLE
                                                                     : PANGO_UNDERLINE_SINGLE);
            attribute->start_index = start;
            attribute->end_index = end;
            pango_attr_list_change(attributes, attribute);
            if (a.underlineColor) {
                const UIColor& c = *a.underlineColor;
                PangoAttribute* color =
                    pango_attr_underline_color_new(channel(c.red()), channel(c.green()), channel(c.blue()));
                color->start_index = start;
                color->end_index = end;
                pango_attr_list_change(attributes, color);
            }
        }
    }
    pango_layout_set_attributes(m_layout, attributes);
    pango_attr_list_unref(attributes);

    switch (options.alignment) {
    case NSTextAlignmentCenter:
        pango_layout_set_alignment(m_layout, PANGO_ALIGN_CENTER);
        break;
    case NSTextAlignmentRight:
        pango_layout_set_alignment(m_layout, PANGO_ALIGN_RIGHT);
        break;
    case NSTextAlignmentJustified:
        pango_layout_set_justify(m_layout, TRUE);
        // Justifying does not stretch the last line of a paragraph, so that line still needs an
        // alignment.
        pango_layout_set_alignment(m_layout, PANGO_ALIGN_LEFT);
        break;
    default:
        pango_layout_set_alignment(m_layout, PANGO_ALIGN_LEFT);
        break;
    }

    // Without a width Pango breaks lines only at the line and paragraph separators in the text. A
    // negative width is treated as zero, since Pango reads −1 as no width.
    if (bounded(options.maxSize.width)) {
        pango_layout_set_width(m_layout,
                               static_cast<int>(std::max(0.0, options.maxSize.width) * PANGO_SCALE));
        // Word wrapping still breaks inside a word that is too long for a line by itself.
        pango_layout_set_wrap(m_layout, options.lineBreakMode == NSLineBreakByCharWrapping
                                            ? PANGO_WRAP_CHAR
                                            : PANGO_WRAP_WORD_CHAR);
    }
    // Lay out every line first, then keep those that fit: no more than numberOfLines
    // and none whose bottom passes the height limit (the first line always shows).
    auto measureLines = [&](int limit, double& width, double& height) {
        int shown = 0;
        // The results are reset on each call, because the second pass must not keep the width of a
        // line measured before the ellipsis was set.
        width = 0;
        height = 0;
        PangoLayoutIter* iter = pango_layout_get_iter(m_layout);
        do {
            if (shown >= limit)
                break;
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            int y0, y1;
            pango_layout_iter_get_line_yrange(iter, &y0, &y1);
            double lineBottom = static_cast<double>(y1) / PANGO_SCALE;
            // The 0.01 absorbs rounding, so a line that fits exactly is kept. With a limit of 40
            // and line bottoms at 20.4 and 40.8, only the first line is shown.
            if (shown > 0 && bounded(options.maxSize.height) && lineBottom > options.maxSize.height + 0.01)
                break;
            width = std::max(width, static_cast<double>(logical.width) / PANGO_SCALE);
            height = lineBottom;
            ++shown;
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        return shown;
    };
    // Counted before any ellipsis is set, so that `shown < lineCount` below means text was left
    // out. A numberOfLines of zero or less sets no limit.
    int lineCount = pango_layout_get_line_count(m_layout);
    int limit = options.numberOfLines > 0 ? std::min(lineCount, options.numberOfLines) : lineCount;
    double width = 0;
    double height = 0;
    int shown = measureLines(limit, width, height);
    PangoEllipsizeMode ellipsize = ellipsizeMode(options.lineBreakMode);
    // Pango shortens lines only against a set width, so without one the surplus lines are dropped
    // with no ellipsis.
    if (ellipsize != PANGO_ELLIPSIZE_NONE && bounded(options.maxSize.width) && shown < lineCount) {
        // The last shown line ends in an ellipsis.
        pango_layout_set_ellipsize(m_layout, ellipsize);
        // A negative height is a number of lines per paragraph, not a length. Text with several
        // paragraphs can still produce more lines than that, so the second pass is again limited
        // to `shown`.
        pango_layout_set_height(m_layout, -shown);
        shown = measureLines(shown, width, height);
    }
    // Pango gives empty text one line of the font's height; its size is reported as zero, while
    // the visible line count stays 1.
    if (utf8.empty()) {
        width = 0;
        height = 0;
    }
    m_visibleLines = shown;
    m_size = CGSize{width, height};
}

PangoTextLayout::~PangoTextLayout() {
    if (m_layout)
        g_object_unref(m_layout);
}

// Counts the glyphs in the layout that no available font could supply, over the layout's text and
// not just the visible lines' size.
int PangoTextLayout::unknownGlyphCount() const {
    return pango_layout_get_unknown_glyphs_count(m_layout);
}
