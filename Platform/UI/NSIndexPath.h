#pragma once

#include <compare>
#include <ostream>

// NSIndexPath names one row (of a table) or item (of a collection view) by its section
// and its place in that section. A plain value, ordered by section, then row.
struct NSIndexPath {
    int section = 0;
    int row = 0;

    static constexpr NSIndexPath indexPathForRow(int row, int section) { return {section, row}; }
    static constexpr NSIndexPath indexPathForItem(int item, int section) { return {section, item}; }
    // A collection view's name for the row.
    constexpr int item() const { return row; }

    constexpr auto operator<=>(const NSIndexPath&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const NSIndexPath& path) {
    return out << "[" << path.section << ", " << path.row << "]";
}
