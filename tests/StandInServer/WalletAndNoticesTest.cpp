/*
 * Runs the payment, recharge history, notice and push paths of the server over HTTP, logged in as
 * the demo account. The fixture logs in once per test and the tests pass its token to call().
 * Expected counts rest on the data a fresh server starts with, so a change to that data changes
 * the numbers here.
 */
#include "tests/StandInServer/StandInTestClient.h"

using namespace standin_test;

class StandInWalletTest : public ServerTest {
  protected:
    void SetUp() override {
        // The base has to run first: demoToken() needs the server and the client it creates.
        ServerTest::SetUp();
        token = demoToken("reg-wallet");
    }
    std::string token;
};

TEST_F(StandInWalletTest, PrePayHandsOutOrderNumbers) {
    Answer first = call("payment/prePay", token, {{"money", "30.00"}, {"type", "2"}});
    ASSERT_EQ(first.code(), 0) << first.body;
    ASSERT_TRUE(first.data().is_string());
    Answer second = call("payment/prePay", token, {{"money", "0.50"}, {"type", "1"}});
    EXPECT_NE(first.data(), second.data());
    // Each pair should be refused for one reason: a zero amount, a negative one, text, a type
    // other than the 1 and 2 accepted above, and a third decimal place.
    for (auto& [money, type] : std::vector<std::pair<std::string, std::string>>{
             {"0.00", "1"}, {"-5.00", "1"}, {"abc", "2"}, {"30.00", "3"}, {"30.001", "2"}})
        EXPECT_NE(call("payment/prePay", token, {{"money", money}, {"type", type}}).code(), 0)
            << money << " " << type;
}

TEST_F(StandInWalletTest, BalanceHistoryComesInPages) {
    Answer page1 = call("recharge/history", token, {{"page", "1"}});
    ASSERT_EQ(page1.code(), 0);
    // A reference into page1, which therefore has to stay alive while the rows are checked.
    const StandInJson& rows = page1.data()["list"];
    ASSERT_EQ(rows.size(), 10u);
    for (const char* key : {"id", "name", "mark", "money", "isPayout", "payWay", "contents", "opUid",
                            "opName", "userId", "userName", "isValid", "createTime", "updateTime"})
        EXPECT_TRUE(rows[0].contains(key)) << key;
    // The times are compared as text, and equal times are allowed.
    EXPECT_GE(rows[0]["createTime"].get<std::string>(), rows[9]["createTime"].get<std::string>())
        << "newest first";
    // The demo account has 12 rows: 10 on page 1, 2 on page 2, and an empty list, not an error,
    // beyond that.
    EXPECT_EQ(call("recharge/history", token, {{"page", "2"}}).data()["list"].size(), 2u);
    EXPECT_TRUE(call("recharge/history", token, {{"page", "3"}}).data()["list"].empty());
}

TEST_F(StandInWalletTest, NoticesAreListedMarkedReadAndDeleted) {
    Answer list = call("noticeMsg/listNotice", token);
    ASSERT_EQ(list.code(), 0);
    ASSERT_TRUE(list.data().is_array()) << "notices come as a bare list";
    ASSERT_EQ(list.data().size(), 4u);
    for (const char* key : {"id", "userId", "regId", "type", "objectId", "title", "contents", "readTime",
                            "createTime", "isDel", "orderNo", "brandName", "orderStatus", "cjdId"})
        EXPECT_TRUE(list.data()[0].contains(key)) << key;
    std::vector<std::string> unread;
    for (auto& notice : list.data())
        if (notice["readTime"].is_null())
            unread.push_back(std::to_string(notice["id"].get<long long>()));
    // Three of the four notices start unread. Reading two leaves one, and deleting that one leaves
    // three in the list.
    ASSERT_EQ(unread.size(), 3u);
    EXPECT_EQ(call("noticeMsg/read", token, {{"ids", unread[0] + "," + unread[1]}}).code(), 0);
    int stillUnread = 0;
    // Kept in a variable because data() returns a reference into the Answer; looping over a
    // temporary's data() would leave it dangling.
    Answer afterReading = call("noticeMsg/listNotice", token);
    for (auto& notice : afterReading.data())
        stillUnread += notice["readTime"].is_null();
    EXPECT_EQ(stillUnread, 1);
    Answer deleted = call("noticeMsg/delete", token, {{"ids", unread[2]}});
    EXPECT_EQ(deleted.msg(), "删除成功");
    EXPECT_EQ(call("noticeMsg/listNotice", token).data().size(), 3u);
}

TEST_F(StandInWalletTest, PushRelayDeliversByRegistrationId) {
    StandInJson payload = {{"content", "您有新的消息"}, {"extras", {{"vktType", "1"}}}};
    server->sendPush("reg-other", payload);
    // The fixture logged in with reg-wallet, so an empty list here shows that a push for another
    // id doesn't reach it.
    EXPECT_TRUE(get("/push/messages?regId=reg-wallet").json["messages"].empty());
    Answer delivered = get("/push/messages?regId=reg-other");
    ASSERT_EQ(delivered.json["messages"].size(), 1u);
    EXPECT_EQ(delivered.json["messages"][0], payload);
    EXPECT_EQ(get("/push/messages").status, 400);
}
