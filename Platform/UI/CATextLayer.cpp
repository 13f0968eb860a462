/*
 * Draws the layer's contents first and its string on top, translating the layer's text properties
 * into layout options afresh on each draw.
 */
#include "Platform/UI/CATextLayer.h"

#include "Platform/Graphics/TextRenderer.h"

#include <string_view>

void CATextLayer::drawInContext(cairo_t* cr) const {
    CALayer::drawInContext(cr);
    TextLayoutOptions options;
    options.font = UIFont::fontWithName(fontName, fontSize);
    options.color = foregroundColor;
    // Zero lets the text take as many lines as it needs; unwrapped text stays on one line and is
    // clipped.
    options.numberOfLines = wrapped ? 0 : 1;
    options.lineBreakMode = wrapped ? NSLineBreakByWordWrapping : NSLineBreakByClipping;
    std::string_view mode = alignmentMode;
    // Natural alignment and unknown names fall through to left.
    options.alignment = mode == kCAAlignmentCenter      ? NSTextAlignmentCenter
                        : mode == kCAAlignmentRight     ? NSTextAlignmentRight
                        : mode == kCAAlignmentJustified ? NSTextAlignmentJustified
                                                        : NSTextAlignmentLeft;
    TextRenderer::draw(cr, NSAttributedString(string), bounds(), options);
}
