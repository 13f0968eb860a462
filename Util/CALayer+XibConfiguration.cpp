/*
 * Passes a layer's border colour through as a UIColor, with no state of its own.
 */
#include "Util/CALayer+XibConfiguration.h"

#include "Platform/UI/CALayer.h"

namespace XibConfiguration {

void setBorderUIColor(CALayer& layer, const UIColor& color) {
    layer.setBorderColor(color);
}

UIColor borderUIColor(const CALayer& layer) {
    return layer.borderColor();
}

} // namespace XibConfiguration
