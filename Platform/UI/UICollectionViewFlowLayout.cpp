/*
 * Lays out the sections in one pass, carrying y from each to the next; where y ends is the content
 * height. Each line is gathered greedily first and placed second, because its gap and height are
 * known only once its last item is.
 */
#include "Platform/UI/UICollectionViewFlowLayout.h"

#include <algorithm>

UICollectionViewFlowLayout::Result UICollectionViewFlowLayout::layout(const std::vector<Section>& sections,
                                                                      CGFloat width) {
    Result result;
    CGFloat y = 0;
    for (const Section& section : sections) {
        std::vector<CGRect> frames(section.itemSizes.size());
        CGFloat available = std::max<CGFloat>(0, width - section.inset.left - section.inset.right);
        y += section.inset.top;
        size_t first = 0;
        bool anyLine = false;
        // A section without items skips the loop: it still adds its insets to y and an empty list
        // to the result, so frames stays indexed by section.
        while (first < section.itemSizes.size()) {
            // Gather one line: at least one item, then as many as fit.
            size_t end = first + 1;
            CGFloat used = section.itemSizes[first].width;
            while (end < section.itemSizes.size() &&
                   used + section.interitemSpacing + section.itemSizes[end].width <= available) {
                used += section.interitemSpacing + section.itemSizes[end].width;
                ++end;
            }
            size_t count = end - first;
            bool lastLine = end == section.itemSizes.size();
            CGFloat gap = section.interitemSpacing;
            // With 300 available, a spacing of 10 and items 90 wide, three fit (used is 290):
            // widths is 270 and gap (300 - 270) / 2 = 15. A single item keeps the plain gap, as
            // count - 1 would divide by zero.
            if (!lastLine && count > 1) {
                CGFloat widths = used - section.interitemSpacing * static_cast<CGFloat>(count - 1);
                gap = (available - widths) / static_cast<CGFloat>(count - 1);
            }
            CGFloat lineHeight = 0;
            for (size_t i = first; i < end; ++i)
                lineHeight = std::max(lineHeight, section.itemSizes[i].height);
            if (anyLine)
                y += section.lineSpacing;
            CGFloat x = section.inset.left;
            for (size_t i = first; i < end; ++i) {
                CGSize size = section.itemSizes[i];
                frames[i] = CGRectMake(x, y + (lineHeight - size.height) / 2, size.width, size.height);
                x += size.width + gap;
            }
            y += lineHeight;
            anyLine = true;
            first = end;
        }
        y += section.inset.bottom;
        result.frames.push_back(std::move(frames));
    }
    result.contentSize = CGSizeMake(width, y);
    return result;
}
