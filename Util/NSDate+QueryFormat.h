#pragma once

#include "Platform/Core/Date.h"

#include <string>

namespace QueryFormat {

// The date as a literal for a stored-model query: its seconds since 2001-01-01
// 00:00:00 UTC with six decimals ("0.000000" for that moment). Prefer binding the
// number as a query argument.
std::string queryFormat(Date date);
// The same seconds as a number, for binding.
double referenceSeconds(Date date);

} // namespace QueryFormat
