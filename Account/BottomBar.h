#pragma once

#include "Platform/Graphics/CGGeometry.h"

#include <memory>

class UIView;

// The light bar with a hairline on top that the account screens keep at the bottom of
// a view of this size (a browser's tool bar, a list's delete bar); it stays at the
// bottom and as wide as its view.
std::shared_ptr<UIView> makeBottomBar(CGSize viewSize, CGFloat height);
