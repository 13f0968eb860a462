/*
 * Checks a batch of table changes against row counts and works out where surviving rows land. Both
 * jobs rest on mapIndex(), which turns an old index into a new one, first for the section and then
 * for the row within it. Deleted rows are looked up by the old section number and inserted rows by
 * the new one, so the section has to be mapped before its rows can be. Nothing here changes the
 * update or keeps state between calls.
 */
#include "Platform/UI/UITableViewUpdate.h"

#include <algorithm>

namespace {

// Where an index that survives an update lands: first the deletions (counted in the
// old numbering) close their gaps, then the insertions (in the new numbering) open
// theirs. Nothing when the index itself was deleted.
std::optional<int> mapIndex(int index, std::vector<int> deleted, std::vector<int> inserted) {
    if (std::find(deleted.begin(), deleted.end(), index) != deleted.end())
        return std::nullopt;
    int moved = index - static_cast<int>(
                            std::count_if(deleted.begin(), deleted.end(), [&](int d) { return d < index; }));
    // Ascending order matters, since each insertion can push the index onto the next one. Index 5
    // with 1 and 3 deleted becomes 3; inserting 0 and 4 moves it to 4 and then 5. Taken as 4, 0
    // the same insertions would stop at 4.
    std::sort(inserted.begin(), inserted.end());
    for (int i : inserted)
        if (i <= moved)
            ++moved;
    return moved;
}

// Picks out the rows of one section. The caller must pass a section number from the same side of
// the update as the paths: old for deletions, new for insertions.
std::vector<int> rowsIn(const std::vector<NSIndexPath>& paths, int section) {
    std::vector<int> rows;
    for (auto& path : paths)
        if (path.section == section)
            rows.push_back(path.row);
    return rows;
}

bool contains(const std::vector<int>& values, int value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

std::string str(int value) {
    return std::to_string(value);
}

} // namespace

// Runs the checks from coarse to fine and returns the message of the first that fails. The section
// total comes first, then the range of each section index, then the range of each row, and last
// the row total of each surviving section.
std::optional<std::string> UITableViewUpdate::problem(const std::vector<int>& rowsBefore,
                                                      const std::vector<int>& rowsAfter) const {
    int oldCount = static_cast<int>(rowsBefore.size()), newCount = static_cast<int>(rowsAfter.size());
    int insertedCount = static_cast<int>(insertedSections.size());
    int deletedCount = static_cast<int>(deletedSections.size());

    if (newCount != oldCount + insertedCount - deletedCount)
        return (
            "Invalid update: invalid number of sections.  The number of sections contained in the table view "
            "after "
            "the update (" +
            str(newCount) +
            ") must be equal to the number of sections contained in the table view "
            "before the update (" +
            str(oldCount) + "), plus or minus the number of sections inserted or deleted (" +
            str(insertedCount) + " inserted, " + str(deletedCount) + " deleted).");
    for (int section : deletedSections)
        if (section < 0 || section >= oldCount)
            return ("attempt to delete section " + str(section) + ", but there are only " + str(oldCount) +
                    " sections before the update");
    for (int section : insertedSections)
        if (section < 0 || section >= newCount)
            return ("attempt to insert section " + str(section) + " but there are only " + str(newCount) +
                    " sections after the update");
    // The rows a section holds on one side of the update; none for a section not there.
    auto countIn = [](const std::vector<int>& counts, int section) {
        // Answering 0 for a section outside the counts makes the row checks below reject every row
        // in it, without reading past the vector.
        return section >= 0 && static_cast<size_t>(section) < counts.size()
                   ? counts[static_cast<size_t>(section)]
                   : 0;
    };
    for (auto& path : deletedRows)
        if (path.row < 0 || path.row >= countIn(rowsBefore, path.section))
            return ("attempt to delete row " + str(path.row) + " from section " + str(path.section) +
                    " which only contains " + str(countIn(rowsBefore, path.section)) +
                    " rows before the update");
    for (auto& path : insertedRows)
        if (path.row < 0 || path.row >= countIn(rowsAfter, path.section))
            return ("attempt to insert row " + str(path.row) + " into section " + str(path.section) +
                    ", but there are only " + str(countIn(rowsAfter, path.section)) + " rows in section " +
                    str(path.section) + " after the update");
    for (int s = 0; s < oldCount; ++s) {
        // Deleted sections have no new count to compare, and reloaded ones may change their count
        // freely, so both are skipped.
        auto mapped = mapIndex(s, deletedSections, insertedSections);
        if (!mapped || contains(reloadedSections, s))
            continue;
        int inserted = static_cast<int>(rowsIn(insertedRows, *mapped).size());
        int deleted = static_cast<int>(rowsIn(deletedRows, s).size());
        int oldRows = rowsBefore[static_cast<size_t>(s)];
        // This unchecked lookup relies on the section checks above and on section lists without
        // repeats, which together keep the mapped number inside rowsAfter.
        int newRows = rowsAfter[static_cast<size_t>(*mapped)];
        // A section of 5 rows with 2 inserted and 1 deleted must now hold 6.
        if (newRows != oldRows + inserted - deleted)
            return (
                "Invalid update: invalid number of rows in section " + str(*mapped) +
                ".  The number of rows contained in an existing section after the update (" + str(newRows) +
                ") must be equal to the number of rows contained in that section before the update (" +
                str(oldRows) + "), plus or minus the number of rows inserted or deleted from that section (" +
                str(inserted) + " inserted, " + str(deleted) +
                " deleted) and plus or minus the number of rows moved into or out of "
                "that section (0 moved in, 0 moved out).");
    }

    return std::nullopt;
}

// Maps the section first, then the row. For section 2, row 3, with section 0 deleted, row 1 of
// section 2 deleted and row 0 of new section 1 inserted, the section becomes 1 and the row goes
// from 3 to 2 and back to 3.
std::optional<NSIndexPath> UITableViewUpdate::mapPath(const NSIndexPath& path) const {
    auto section = mapIndex(path.section, deletedSections, insertedSections);
    if (!section)
        return std::nullopt;
    // The reload list uses old numbering, so it is searched with the section from before the
    // update.
    if (contains(reloadedSections, path.section))
        return std::nullopt;
    auto row = mapIndex(path.row, rowsIn(deletedRows, path.section), rowsIn(insertedRows, *section));
    if (!row)
        return std::nullopt;
    return NSIndexPath::indexPathForRow(*row, *section);
}
