/*
 * Turns hexadecimal text or integers into colours whose components are fractions of 255, and reads
 * components back. The text route splits the input into characters, trims the count, joins the
 * characters into three pieces and passes each to scanHex. Unusable text raises no error, so a
 * caller cannot tell it from a text that really means black.
 */
#include "Util/UIColor+Orvel.h"

#include "Util/NSString+Orvel.h"

#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace {

// Reads a hexadecimal number the way the platform's scanner does: leading blanks are
// skipped, an optional "0x" prefix is taken, then as many hexadecimal digits as there
// are; no digit at all reads as 0.
unsigned scanHex(const std::string& piece) {
    size_t i = 0;
    while (i < piece.size() && std::isspace(static_cast<unsigned char>(piece[i])))
        ++i;
    // The prefix is skipped only when a hexadecimal digit follows it; otherwise the 0 is read as a
    // digit and reading stops at the x.
    if (piece.compare(i, 2, "0x") == 0 || piece.compare(i, 2, "0X") == 0) {
        if (i + 2 < piece.size() && std::isxdigit(static_cast<unsigned char>(piece[i + 2])))
            i += 2;
    }
    unsigned value = 0;
    for (; i < piece.size() && std::isxdigit(static_cast<unsigned char>(piece[i])); ++i) {
        char c = piece[i];
        unsigned digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

namespace Orvel {

UIColor rgbColorWithHex(std::string_view text) {
    std::vector<std::string> characters = split(text);
    if (characters.size() % 3 == 1)
        characters.erase(characters.begin());
    size_t n = characters.size();
    if (n != 3 && n != 6)
        return UIColor(0, 0, 0, 1);
    size_t pieceLength = n / 3;
    double components[3];
    for (size_t piece = 0; piece < 3; ++piece) {
        std::string text;
        for (size_t i = 0; i < pieceLength; ++i)
            text += characters[piece * pieceLength + i];
        // For "FF8800" the pieces read as 255, 136 and 0, giving 1, about 0.533 and 0.
        components[piece] = scanHex(text) / 255.0;
    }
    return UIColor(components[0], components[1], components[2], 1);
}

UIColor rgb(std::string_view text) {
    return rgbColorWithHex(text);
}

UIColor rgbColorWithR(int red, int green, int blue, float alpha) {
    return UIColor(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

void getR(const UIColor& color, CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) {
    // A null pointer skips its component, so a caller can ask for just the ones it needs.
    if (red)
        *red = color.red();
    if (green)
        *green = color.green();
    if (blue)
        *blue = color.blue();
    if (alpha)
        *alpha = color.alpha();
}

UIColor randomColor() {
    // Seeded once, on the first call; later calls continue the same sequence.
    static std::mt19937 generator{std::random_device{}()};
    auto component = [] { return static_cast<double>(generator() % 255) / 255.0; };
    double red = component();
    double green = component();
    double blue = component();
    return UIColor(red, green, blue, 1);
}

} // namespace Orvel
