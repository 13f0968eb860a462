#pragma once

#include "Platform/Graphics/CGGeometry.h"

class UIView;

// Frame shorthands: read or set one edge, one size or the origin of a view's frame in a
// single call. They work on the frame alone (origin in the superview's coordinates and
// size), never on the bounds or the transform, and each setter sets the whole new frame
// once, keeping the values it does not change.
namespace WBFrame {

CGPoint origin(const UIView& view);
void setOrigin(UIView& view, CGPoint origin);
CGSize size(const UIView& view);
void setSize(UIView& view, CGSize size);
// Adds (dx, dy) to the origin and (dw, dh) to the size.
void setFrameOffset(UIView& view, CGPoint offset, CGSize size);
CGFloat x(const UIView& view);
void setX(UIView& view, CGFloat x);
CGFloat y(const UIView& view);
void setY(UIView& view, CGFloat y);
CGFloat width(const UIView& view);
void setWidth(UIView& view, CGFloat width);
CGFloat height(const UIView& view);
void setHeight(UIView& view, CGFloat height);
// The lower edge (y + height); setting it moves the view, keeping its height.
CGFloat tail(const UIView& view);
void setTail(UIView& view, CGFloat tail);
CGFloat bottom(const UIView& view);
void setBottom(UIView& view, CGFloat bottom);
// The right edge (x + width); setting it moves the view, keeping its width.
CGFloat right(const UIView& view);
void setRight(UIView& view, CGFloat right);

// The view's frame in the coordinates of one of its ancestors: the frame origins of the
// views in between are added up (scroll offsets are not applied). When `ancestor` is not
// above the view, every ancestor up to the top of the tree is added.
CGRect convertViewFrame(const UIView& view, const UIView* ancestor);

} // namespace WBFrame
