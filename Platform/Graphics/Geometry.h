#pragma once

#include <algorithm>
#include <cmath>

// The plain geometry values of the platform: points, sizes and rectangles measured
// in points (one point is `scale` pixels on a screen or bitmap). They are aggregates
// with value semantics; the helpers below are the few operations drawing code needs.
using CGFloat = double;

struct CGPoint {
    CGFloat x = 0;
    CGFloat y = 0;
    bool operator==(const CGPoint&) const = default;
};

struct CGSize {
    CGFloat width = 0;
    CGFloat height = 0;
    bool operator==(const CGSize&) const = default;
};

struct CGRect {
    CGPoint origin;
    CGSize size;
    bool operator==(const CGRect&) const = default;
};

inline CGPoint CGPointMake(CGFloat x, CGFloat y) {
    return {x, y};
}
inline CGSize CGSizeMake(CGFloat width, CGFloat height) {
    return {width, height};
}
inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
    return {{x, y}, {width, height}};
}

inline constexpr CGPoint CGPointZero{};
inline constexpr CGSize CGSizeZero{};
inline constexpr CGRect CGRectZero{};

inline CGFloat CGRectGetMinX(const CGRect& r) {
    return std::min(r.origin.x, r.origin.x + r.size.width);
}
inline CGFloat CGRectGetMinY(const CGRect& r) {
    return std::min(r.origin.y, r.origin.y + r.size.height);
}
inline CGFloat CGRectGetMaxX(const CGRect& r) {
    return std::max(r.origin.x, r.origin.x + r.size.width);
}
inline CGFloat CGRectGetMaxY(const CGRect& r) {
    return std::max(r.origin.y, r.origin.y + r.size.height);
}
inline CGFloat CGRectGetMidX(const CGRect& r) {
    return r.origin.x + r.size.width / 2;
}
inline CGFloat CGRectGetMidY(const CGRect& r) {
    return r.origin.y + r.size.height / 2;
}
inline CGFloat CGRectGetWidth(const CGRect& r) {
    return std::fabs(r.size.width);
}
inline CGFloat CGRectGetHeight(const CGRect& r) {
    return std::fabs(r.size.height);
}
inline bool CGRectIsEmpty(const CGRect& r) {
    return r.size.width == 0 || r.size.height == 0;
}

inline bool CGRectContainsPoint(const CGRect& r, CGPoint p) {
    return p.x >= CGRectGetMinX(r) && p.x < CGRectGetMaxX(r) && p.y >= CGRectGetMinY(r) &&
           p.y < CGRectGetMaxY(r);
}

// The overlap of two rectangles, or an empty rectangle at the origin when they do not meet.
inline CGRect CGRectIntersection(const CGRect& a, const CGRect& b) {
    CGFloat x0 = std::max(CGRectGetMinX(a), CGRectGetMinX(b));
    CGFloat y0 = std::max(CGRectGetMinY(a), CGRectGetMinY(b));
    CGFloat x1 = std::min(CGRectGetMaxX(a), CGRectGetMaxX(b));
    CGFloat y1 = std::min(CGRectGetMaxY(a), CGRectGetMaxY(b));
    if (x1 <= x0 || y1 <= y0)
        return CGRectZero;
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

inline CGRect CGRectOffset(const CGRect& r, CGFloat dx, CGFloat dy) {
    return CGRectMake(r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height);
}

inline CGRect CGRectInset(const CGRect& r, CGFloat dx, CGFloat dy) {
    return CGRectMake(r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy);
}
