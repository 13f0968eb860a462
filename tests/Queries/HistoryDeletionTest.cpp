// Which records a deletion takes and the deletion requests of each history kind.
#include "Queries/HistoryDeletion.h"
#include "tests/Queries/ResultsScreenTest.h"

#include <gtest/gtest.h>

namespace {

HistoryDeletion::Records orders(const std::vector<std::pair<std::string, bool>>& rows) {
    HistoryDeletion::Records list;
    for (const auto& [orderNo, marked] : rows) {
        auto record = std::make_shared<RQMaintenanceHistory>();
        record->orderNo = orderNo;
        record->isSelected = marked;
        list.push_back(record);
    }
    return list;
}

} // namespace

TEST(HistoryDeletion, MarkedKeysAreJoinedInListOrder) {
    EXPECT_EQ(HistoryDeletion::markedKeys(orders({{"A1", true}, {"X9", false}, {"B2", true}})), "A1,B2");
    EXPECT_EQ(HistoryDeletion::markedKeys(orders({{"A1", true}})), "A1");
    EXPECT_EQ(HistoryDeletion::markedKeys(orders({{"A1", false}})), "");
    EXPECT_EQ(HistoryDeletion::markedKeys(orders({})), "");

    // A valuation is known by its number, so the key is the Id written as text, where an order
    // uses orderNo.
    auto valuation = std::make_shared<RQValuationSearch>();
    valuation->Id = 12;
    valuation->isSelected = true;
    EXPECT_EQ(HistoryDeletion::markedKeys({valuation}), "12");

    auto list = orders({{"A1", true}, {"B2", true}});
    list.push_back(valuation);
    // The list mixes both kinds, and the marks are cleared in the records themselves, which the
    // list shares with valuation.
    HistoryDeletion::clearMarks(list);
    EXPECT_EQ(HistoryDeletion::markedKeys(list), "");
}

TEST(HistoryDeletion, WhichRowsCanBeSwiped) {
    // For an order that can be deleted the second argument changes nothing. For the insurance
    // record below it makes the difference.
    auto order = std::make_shared<RQMaintenanceHistory>();
    order->canDelete = true;
    EXPECT_TRUE(HistoryDeletion::canSwipe(*order, false));
    EXPECT_TRUE(HistoryDeletion::canSwipe(*order, true));
    order->canDelete = false;
    EXPECT_FALSE(HistoryDeletion::canSwipe(*order, false));
    auto insurance = std::make_shared<RQInsuranceHistory>();
    EXPECT_TRUE(HistoryDeletion::canSwipe(*insurance, false));
    EXPECT_FALSE(HistoryDeletion::canSwipe(*insurance, true));
}

TEST(HistoryDeletion, TheEditButtonAlwaysLeavesEditMode) {
    struct Case {
        bool editing, deletable;
        // Refused means that edit mode was asked for with nothing to delete, and the mode then
        // stays off. Marks are dropped on leaving, so none carry over into the next round of
        // editing.
        bool editingAfter, refused, clears;
    };
    const Case cases[] = {
        {false, true, true, false, false},
        {false, false, false, true, false},
        // Leaving always works, also once nothing is deletable any more.
        {true, true, false, false, true},
        {true, false, false, false, true},
    };
    for (const auto& c : cases) {
        auto outcome = HistoryDeletion::editButton(c.editing, c.deletable);
        EXPECT_EQ(outcome.editorEnable, c.editingAfter) << c.editing << c.deletable;
        EXPECT_EQ(outcome.refused, c.refused) << c.editing << c.deletable;
        EXPECT_EQ(outcome.clearsMarks, c.clears) << c.editing << c.deletable;
    }
}

// Has a name of its own because googletest does not let TEST and TEST_F share a suite name.
class HistoryDeletionServerTest : public ResultsScreenTest {};

TEST_F(HistoryDeletionServerTest, EachKindSendsItsRequest) {
    int successes = 0;
    HistoryDeletion::send(0, "M20150310101500123456,M20150315090000345678", [&] { ++successes; });
    ASSERT_TRUE(waitFor([&] { return successes == 1; }));
    EXPECT_EQ(server->lastReceived("maintenance/delete")->field("orderNos"),
              "M20150310101500123456,M20150315090000345678");
    // Looks at the server's own data: an order that was named is gone, and one that was not named
    // is still there.
    auto left = server->application().orderNumbers(server->demoAccount().phoneNo);
    EXPECT_EQ(std::count(left.begin(), left.end(), "M20150310101500123456"), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), "M20150312143000234567"), 1);

    HistoryDeletion::send(1, "1", [&] { ++successes; });
    // The path has no entry until its first request arrives, so this waits for the arrival and not
    // for the answer.
    ASSERT_TRUE(waitFor([&] { return server->lastReceived("insurance/delete").has_value(); }));
    EXPECT_EQ(server->lastReceived("insurance/delete")->field("ids"), "1");
    HistoryDeletion::send(2, "1,2", [&] { ++successes; });
    ASSERT_TRUE(waitFor([&] { return server->lastReceived("valuation/delete").has_value(); }));
    EXPECT_EQ(server->lastReceived("valuation/delete")->field("ids"), "1,2");

    // A refused deletion does not report success; no keys send nothing.
    int before = successes;
    bool refusedDone = false;
    // The success callback does not run for a refusal, so the returned request is kept and its
    // finished flag is waited for.
    auto refused = HistoryDeletion::send(0, "M20150319110000567890", [&] { refusedDone = true; });
    ASSERT_TRUE(refused);
    ASSERT_TRUE(waitFor([&] { return refused->finished; }));
    EXPECT_FALSE(refused->isRequestSuccess);
    EXPECT_FALSE(refusedDone);
    // An empty key list and the unknown kind 5 both give a null request, so a caller has to check
    // the result before using it.
    EXPECT_FALSE(HistoryDeletion::send(0, "", [&] { ++successes; }));
    EXPECT_FALSE(HistoryDeletion::send(5, "A1", [&] { ++successes; }));
    EXPECT_EQ(successes, before);
}
