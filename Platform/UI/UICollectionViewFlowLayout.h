#pragma once

#include "Platform/Graphics/CGGeometry.h"
#include "Platform/UI/NSIndexPath.h"

#include <functional>
#include <vector>

// UICollectionViewFlowLayout places a collection view's items in lines, like words in
// a paragraph: each section starts below the one before, inside its section inset;
// items run left to right and wrap to a new line when the next one does not fit. A
// full line spreads its items over the whole width (their gaps at least the minimum
// inter-item spacing); the last line of a section keeps the minimum gaps. Lines are
// apart by the minimum line spacing, and each is as high as its tallest item, the
// others centred in it. Only vertical scrolling is laid out. A plain value: the
// collection view asks it for the frames of its items.
class UICollectionViewFlowLayout {
  public:
    CGSize itemSize = {50, 50};
    CGFloat minimumLineSpacing = 10;
    CGFloat minimumInteritemSpacing = 10;
    UIEdgeInsets sectionInset = UIEdgeInsetsZero;

    // What the layout needs to know of one section; the collection view fills it in
    // from its data source and delegate.
    struct Section {
        std::vector<CGSize> itemSizes;
        UIEdgeInsets inset;
        CGFloat lineSpacing = 10;
        CGFloat interitemSpacing = 10;
    };
    struct Result {
        std::vector<std::vector<CGRect>> frames; // per section, per item
        CGSize contentSize;
    };
    static Result layout(const std::vector<Section>& sections, CGFloat width);
};
