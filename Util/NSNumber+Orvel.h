#pragma once

#include <string>

// How a number object made from a float prints where a screen writes it with "%@": up
// to seven significant digits and no trailing zeros, so 30.0 reads "30" and 29.9 reads
// "29.9" instead of the double the float widens to (29.899999618530273).
namespace Orvel {

std::string numberText(float value);

} // namespace Orvel
