/*
 * Checks rectangle arithmetic and affine transforms against results worked out by hand, with a
 * tolerance where an inverse or a rotation brings rounding.
 */
#include "Platform/Graphics/CGGeometry.h"

#include <gtest/gtest.h>

#include <numbers>

TEST(GeometryTest, RectEdgesIntersectionAndInsets) {
    CGRect r = CGRectMake(10, 20, 50, 30);
    EXPECT_EQ(r.maxX(), 60);
    EXPECT_EQ(r.maxY(), 50);
    EXPECT_EQ(r.midX(), 35);
    EXPECT_TRUE(r.contains({10, 20}));
    // The right edge is outside, so adjoining rectangles never share a point.
    EXPECT_FALSE(r.contains({60, 20}));
    EXPECT_EQ(CGRectIntersection(r, CGRectMake(40, 40, 100, 100)), CGRectMake(40, 40, 20, 10));
    EXPECT_EQ(CGRectIntersection(r, CGRectMake(100, 100, 1, 1)), CGRectZero);
    // Insets run top, left, bottom, right: x is 10 + 2, y is 20 + 1, the width 50 - 2 - 4 and the
    // height 30 - 1 - 3.
    EXPECT_EQ(UIEdgeInsetsInsetRect(r, UIEdgeInsetsMake(1, 2, 3, 4)), CGRectMake(12, 21, 44, 26));
    EXPECT_EQ(CGRectUnion(r, CGRectMake(0, 0, 1, 1)), CGRectMake(0, 0, 60, 50));
}

TEST(GeometryTest, TransformsComposeAndInvert) {
    CGAffineTransform scale = CGAffineTransformMakeScale(2, 3);
    CGPoint p = CGPointApplyAffineTransform({1, 1}, scale);
    EXPECT_EQ(p, CGPointMake(2, 3));
    // The first argument is applied first: (1, 1) scales to (2, 3), then moves to (12, 3). The
    // other order would give (22, 3).
    CGAffineTransform moved = CGAffineTransformConcat(scale, CGAffineTransformMakeTranslation(10, 0));
    EXPECT_EQ(CGPointApplyAffineTransform({1, 1}, moved), CGPointMake(12, 3));
    CGPoint back = CGPointApplyAffineTransform(CGPointApplyAffineTransform({5, 7}, moved),
                                               CGAffineTransformInvert(moved));
    EXPECT_NEAR(back.x, 5, 1e-9);
    EXPECT_NEAR(back.y, 7, 1e-9);
    CGRect turned = CGRectApplyAffineTransform(CGRectMake(0, 0, 10, 20),
                                               CGAffineTransformMakeRotation(std::numbers::pi / 2));
    EXPECT_NEAR(turned.size.width, 20, 1e-9);
    EXPECT_NEAR(turned.size.height, 10, 1e-9);
    EXPECT_TRUE(CGAffineTransformIdentity.isIdentity());
}
