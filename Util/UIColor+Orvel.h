#pragma once

#include "Platform/Graphics/CGGeometry.h"
#include "Platform/Graphics/UIColor.h"

#include <string_view>

// Colours from hexadecimal texts and from 0-255 integers, a colour's components, and a
// random colour.
namespace Orvel {

// The opaque colour of a hexadecimal text. A text whose length in characters leaves 1
// when divided by 3 loses its first character, whatever it is ("#FF8800" and "xFF8800"
// read as "FF8800"). A text of 3 or 6 characters is cut into three equal pieces, red,
// green and blue, each read as a hexadecimal number (0 when it does not read) and
// divided by 255; a one-character piece is not widened ("F80" is 15/255, 8/255, 0).
// Any other length is opaque black.
UIColor rgbColorWithHex(std::string_view text);
UIColor rgb(std::string_view text);
// Red, green and blue from 0 to 255 with the given alpha.
UIColor rgbColorWithR(int red, int green, int blue, float alpha);
// Writes the colour's components.
void getR(const UIColor& color, CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha);
// An opaque colour whose red, green and blue are independent random integers from 0 to
// 254, each divided by 255.
UIColor randomColor();

} // namespace Orvel
