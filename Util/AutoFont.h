#pragma once

#include "Platform/Graphics/UIFont.h"

#include <optional>

// The font rule of the auto-font controls: on a screen whose scale factor is above 1,
// the regular system font of the old size times the factor; nothing at a factor of 1.
std::optional<UIFont> autoScaledFont(const UIFont& font);
