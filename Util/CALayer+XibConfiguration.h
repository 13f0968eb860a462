#pragma once

#include "Platform/Graphics/UIColor.h"

class CALayer;

// A layer's border colour as a colour attribute, so an interface builder can set it the
// way it sets any other colour of a view.
namespace XibConfiguration {

void setBorderUIColor(CALayer& layer, const UIColor& color);
UIColor borderUIColor(const CALayer& layer);

} // namespace XibConfiguration
