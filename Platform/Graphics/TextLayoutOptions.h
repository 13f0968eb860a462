#pragma once

#include "Platform/Graphics/CGGeometry.h"
#include "Platform/Graphics/UIColor.h"
#include "Platform/Graphics/UIFont.h"

enum NSTextAlignment : int {
    NSTextAlignmentLeft = 0,
    NSTextAlignmentCenter = 1,
    NSTextAlignmentRight = 2,
    NSTextAlignmentJustified = 3,
    NSTextAlignmentNatural = 4,
};

enum NSLineBreakMode : int {
    NSLineBreakByWordWrapping = 0,
    NSLineBreakByCharWrapping,
    NSLineBreakByClipping,
    NSLineBreakByTruncatingHead,
    NSLineBreakByTruncatingTail,
    NSLineBreakByTruncatingMiddle,
};

// How a text is laid out for measuring and drawing: the room it may take (width and
// height; CGFLOAT_MAX_VALUE for no limit), the number of lines (0 for as many as it
// needs), how lines break and are cut, the alignment, and the font and colour of
// characters whose attributes set none.
struct TextLayoutOptions {
    CGSize maxSize{CGFLOAT_MAX_VALUE, CGFLOAT_MAX_VALUE};
    int numberOfLines = 0;
    NSLineBreakMode lineBreakMode = NSLineBreakByWordWrapping;
    NSTextAlignment alignment = NSTextAlignmentLeft;
    UIFont font;
    UIColor color = UIColor::blackColor();
};
