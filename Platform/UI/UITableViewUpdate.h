#pragma once

#include "Platform/UI/NSIndexPath.h"

#include <optional>
#include <string>
#include <vector>

// UITableViewUpdate is one batch of changes announced to a table: rows and sections
// inserted and deleted (deletions in the old numbering, insertions in the new) and
// sections reloaded. Checking it is kept apart from applying it: problem() is a pure
// function of the row counts of each section before and after, so the rules can be
// tested without a table, and mapPath() tells where a row that stays goes.
struct UITableViewUpdate {
    std::vector<NSIndexPath> insertedRows{};
    std::vector<NSIndexPath> deletedRows{};
    std::vector<int> insertedSections{};
    std::vector<int> deletedSections{};
    // Sections whose rows are asked again, whatever their count.
    std::vector<int> reloadedSections{};

    // Why the update does not agree with the counts, in the words of the exception the
    // table throws; nothing when it agrees. Each remaining section must hold its old
    // row count plus the rows inserted into it less the rows deleted from it, the
    // section count likewise, and every index must exist on its side of the update.
    std::optional<std::string> problem(const std::vector<int>& rowsBefore,
                                       const std::vector<int>& rowsAfter) const;
    // Where the row at `path` before the update is after it; nothing when the row, its
    // section, or the section's rows as a whole (reloaded) went.
    std::optional<NSIndexPath> mapPath(const NSIndexPath& path) const;
};
