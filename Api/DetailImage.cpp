/*
 * Ties nine answer keys to the members of the same name, in one table built on the first call and
 * shared by later ones.
 */
#include "Api/DetailImage.h"

const PropertyTable<DetailImage>& DetailImage::propertyTable() {
    static const PropertyTable<DetailImage> table{
        {"isValid", &DetailImage::isValid},
        {"path", &DetailImage::path},
        {"Id", &DetailImage::Id},
        {"objectType", &DetailImage::objectType},
        {"createTime", &DetailImage::createTime},
        {"simpleType", &DetailImage::simpleType},
        {"objectId", &DetailImage::objectId},
        {"mimeTypes", &DetailImage::mimeTypes},
        {"pathOrig", &DetailImage::pathOrig},
    };
    return table;
}
