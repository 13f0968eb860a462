#pragma once

#include "Platform/Graphics/NSAttributedString.h"
#include "Platform/Graphics/TextLayoutOptions.h"

#include <pango/pangocairo.h>

// PangoTextLayout holds one pango layout of an attributed text, built the one way that
// measuring and drawing share, and frees it when destroyed.
class PangoTextLayout {
  public:
    PangoTextLayout(PangoContext* context, const NSAttributedString& text, const TextLayoutOptions& options);
    ~PangoTextLayout();
    PangoTextLayout(const PangoTextLayout&) = delete;
    PangoTextLayout& operator=(const PangoTextLayout&) = delete;

    PangoLayout* layout() const { return m_layout; }
    // The room the visible lines take, in points.
    CGSize size() const { return m_size; }
    // How many lines are shown (after the line limit).
    int visibleLineCount() const { return m_visibleLines; }
    // Glyphs that no installed font has (drawn as boxes).
    int unknownGlyphCount() const;

    // A pango context for measuring, kept for the life of the process (main thread).
    static PangoContext* measuringContext();
    // Font options both measuring and drawing use.
    static void configure(PangoContext* context);
    static PangoFontDescription* newFontDescription(const UIFont& font);

  private:
    PangoLayout* m_layout = nullptr;
    CGSize m_size;
    int m_visibleLines = 0;
};
