/*
 * The rules for table updates are tested on plain row counts, without a table. problem() compares
 * the counts before and after with the announced changes and returns a text only when they
 * disagree. mapPath() tells where an old row stands after the update, or nothing if it does not
 * survive.
 */
#include "Platform/UI/UITableViewUpdate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Row first, then section: at(1, 0) is row 1 of section 0.
NSIndexPath at(int row, int section) {
    return NSIndexPath::indexPathForRow(row, section);
}

struct CheckCase {
    const char* name;
    std::vector<int> before;
    std::vector<int> after;
    // The cases name only the lists they need; the others stay empty.
    UITableViewUpdate update;
    // Empty when the update agrees; otherwise a piece of the problem's text.
    std::string problem;
};

TEST(UITableViewUpdateTest, TheCheckIsAFunctionOfTheCountsBeforeAndAfter) {
    // Deleted rows are numbered as before the update and inserted ones as after it. With 3 rows
    // growing to 4, row 3 can be inserted, but with 3 rows there is no row 3 to delete.
    const CheckCase cases[] = {
        {"nothing changes", {3, 2}, {3, 2}, {}, ""},
        {"a row inserted", {3}, {4}, {.insertedRows = {at(3, 0)}}, ""},
        {"a row deleted", {3}, {2}, {.deletedRows = {at(0, 0)}}, ""},
        {"rows counted but not announced", {3}, {4}, {}, "invalid number of rows in section 0"},
        {"a section inserted in front", {3}, {1, 3}, {.insertedSections = {0}}, ""},
        {"a section deleted with its rows", {3, 2}, {2}, {.deletedSections = {0}}, ""},
        {"sections counted but not announced", {3}, {3, 1}, {}, "invalid number of sections"},
        {"a reloaded section may change its count", {3}, {7}, {.reloadedSections = {0}}, ""},
        {"a row deleted that was not there",
         {3},
         {2},
         {.deletedRows = {at(3, 0)}},
         "attempt to delete row 3"},
        {"a row inserted past the end", {3}, {4}, {.insertedRows = {at(5, 0)}}, "attempt to insert row 5"},
        {"a negative section deleted", {3}, {3}, {.deletedSections = {-1}}, "invalid number of sections"},
        {"a section deleted that was not there",
         {3},
         {},
         {.deletedSections = {1}},
         "attempt to delete section 1"},
        {"a row in a missing section",
         {3},
         {4},
         {.insertedRows = {at(0, 2)}},
         "attempt to insert row 0 into section 2"},
    };
    for (const auto& check : cases) {
        SCOPED_TRACE(check.name);
        auto problem = check.update.problem(check.before, check.after);
        // The text is read only if the expectation fails, which is when there is one.
        if (check.problem.empty())
            EXPECT_FALSE(problem) << *problem;
        else {
            ASSERT_TRUE(problem);
            EXPECT_NE(problem->find(check.problem), std::string::npos) << *problem;
        }
    }
}

TEST(UITableViewUpdateTest, RowsThatStayMoveWithTheInsertionsAndDeletions) {
    UITableViewUpdate update{.insertedRows = {at(0, 1)},
                             .deletedRows = {at(1, 0)},
                             .insertedSections = {1},
                             .deletedSections = {},
                             .reloadedSections = {}};
    // Rows ahead of the deleted one keep their place, and those behind it move up: 2 - 1 = 1.
    EXPECT_EQ(update.mapPath(at(0, 0)), at(0, 0));
    EXPECT_EQ(update.mapPath(at(1, 0)), std::nullopt);
    EXPECT_EQ(update.mapPath(at(2, 0)), at(1, 0));
    // The old section 1 is section 2 now; the row inserted into the new section 1 is
    // no row of its.
    EXPECT_EQ(update.mapPath(at(0, 1)), at(0, 2));
    UITableViewUpdate reload{.reloadedSections = {0}};
    // No row of a reloaded section is carried over, while the sections beside it keep theirs.
    EXPECT_EQ(reload.mapPath(at(0, 0)), std::nullopt);
    EXPECT_EQ(reload.mapPath(at(0, 1)), at(0, 1));
}

} // namespace
