#pragma once

#include "Platform/Graphics/CGGeometry.h"
#include "Platform/UI/NSLayoutConstraint.h"

#include <functional>
#include <optional>

class UIView;

// ConstraintLayout places a view's subviews by the active layout constraints that the
// view and its subviews hold. It is a direct layout, not a general solver: for each
// subview, in order, every constraint that names it fixes an edge, the centre or the
// size on one axis (a constraint between siblings places its first item; one whose
// first item is the container places its second, read the other way round). An axis
// then takes its length from two fixed points or a size; with only a position fixed
// it takes the intrinsic length the fallback gives; with nothing fixed it keeps its
// span. Inequalities clamp the length; priorities are not weighed. The subviews are
// walked twice, so a subview pinned to a sibling listed after it still lands right.
// Subviews no constraint names keep their frames. Main thread only, like every view.
class ConstraintLayout {
  public:
    // What the constraints fixed on one axis of one subview.
    struct Axis {
        std::optional<CGFloat> start = std::nullopt;
        std::optional<CGFloat> end = std::nullopt;
        std::optional<CGFloat> length = std::nullopt;
        std::optional<CGFloat> middle = std::nullopt;
        std::optional<CGFloat> minLength = std::nullopt;
        std::optional<CGFloat> maxLength = std::nullopt;

        // Records a constraint's value for an attribute on this axis; a later value for
        // the same edge, centre or size replaces an earlier one.
        void record(NSLayoutAttribute attribute, NSLayoutRelation relation, CGFloat value);
    };

    // A position and a length on one axis.
    struct Span {
        CGFloat start = 0;
        CGFloat length = 0;
        bool operator==(const Span&) const = default;
    };

    // The span the axis's constraints give, starting from the subview's current span;
    // `fallbackLength` is asked only when a position alone is fixed.
    static Span solve(const Axis& axis, Span current, const std::function<CGFloat()>& fallbackLength);

    // Places the container's subviews by the constraints; does nothing when none apply.
    static void layOutSubviews(UIView& container);
};
