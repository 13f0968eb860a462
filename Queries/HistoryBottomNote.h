#pragma once

#include "Platform/Graphics/CGGeometry.h"

#include <optional>
#include <string>

class UITableView;

// HistoryBottomNote is the line of small grey text under a history list that says where
// its data come from. It is a view of the list's table, found again by its tag, so it
// scrolls with the rows: its top lies at the end of the table's content or, while the
// rows are few, 50 points above the bottom of the area under the navigation bar. It is
// made at the first placement, then only moved, and hidden while the list is empty.
// Main thread only.
class HistoryBottomNote {
  public:
    static constexpr int Tag = 39321;
    static constexpr CGFloat Height = 50;

    // The note of a history kind (0 maintenance, 1 insurance, 2 valuation); none for
    // another kind.
    static std::optional<std::string> text(int historyType);
    // Where the note's top lies for a table content this tall, on a screen this tall
    // under bars this tall.
    static CGFloat top(CGFloat contentHeight, CGFloat screenHeight, CGFloat navigationBarHeight,
                       CGFloat statusBarHeight);
    // Makes or moves the note of `table` and shows it unless the list is empty.
    static void place(UITableView& table, int historyType, bool listIsEmpty, CGFloat navigationBarHeight);
};
