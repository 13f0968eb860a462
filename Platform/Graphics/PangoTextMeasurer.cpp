/*
 * Answers text sizes and font metrics from pango. A text is measured by building a temporary
 * PangoTextLayout on the shared measuring context and reading its size. The three font metrics
 * come from one helper, which builds and frees its pango objects on each call, so nothing is
 * cached here.
 */
#include "Platform/Graphics/PangoTextMeasurer.h"

#include "Platform/Graphics/PangoTextLayout.h"

namespace {

struct Metrics {
    double ascent;
    double descent;
};

Metrics metricsOf(const UIFont& font) {
    PangoFontDescription* description = PangoTextLayout::newFontDescription(font);
    PangoFontMetrics* metrics = pango_context_get_metrics(PangoTextLayout::measuringContext(), description,
                                                          pango_language_from_string("en"));
    // Pango counts in units of 1/PANGO_SCALE, 1024 to one, so 15872 becomes 15.5; casting before
    // the division keeps the fraction.
    Metrics result{static_cast<double>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE,
                   static_cast<double>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE};
    pango_font_metrics_unref(metrics);
    pango_font_description_free(description);
    return result;
}

} // namespace

CGSize PangoTextMeasurer::measure(const NSAttributedString& text, const TextLayoutOptions& options) const {
    PangoTextLayout layout(PangoTextLayout::measuringContext(), text, options);
    return layout.size();
}

CGFloat PangoTextMeasurer::lineHeight(const UIFont& font) const {
    Metrics metrics = metricsOf(font);
    return metrics.ascent + metrics.descent;
}

CGFloat PangoTextMeasurer::ascender(const UIFont& font) const {
    return metricsOf(font).ascent;
}

CGFloat PangoTextMeasurer::descender(const UIFont& font) const {
    return -metricsOf(font).descent;
}
