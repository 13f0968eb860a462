#pragma once

#include "Platform/Core/Value.h"
#include "Util/PropertyTable.h"

// DetailImage is one photo of a maintenance report: the paths of its thumbnail and
// full-size image and the server's bookkeeping about it, as the report's "images"
// entries carry them.
class DetailImage {
  public:
    Value isValid;
    Value path;
    Value Id;
    Value objectType;
    Value createTime;
    Value simpleType;
    Value objectId;
    Value mimeTypes;
    Value pathOrig;

    static const PropertyTable<DetailImage>& propertyTable();
};
