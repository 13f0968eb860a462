#pragma once

#include <string_view>

// The order of two texts.
enum class ComparisonResult { Ascending = -1, Same = 0, Descending = 1 };

// Compares two texts character by character, except that runs of digits compare by
// their value, so "1.9" comes before "1.10" and "v2" before "v10". Equal values with a
// different number of leading zeros decide by length only when everything else is equal.
ComparisonResult compareNumerically(std::string_view left, std::string_view right);
