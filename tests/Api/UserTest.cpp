/*
 * Checks how a user is stored, read back and cleared. save() splits the user in two: a record in
 * Preferences under a key ending in the id, and the token in the CredentialStore under an account
 * made from the same id, while k_CurrentUserId names the current record. currentUser() joins the
 * halves again. Logging out removes both but leaves the id and the unread count. Tests either save
 * a user built from JSON or write the stored entries by hand, to reach states that save() would
 * not produce.
 */
#include "Api/User.h"
#include "Api/RQLogin.h"
#include "Platform/Core/CredentialStore.h"
#include "Platform/Core/Preferences.h"
#include "Platform/Core/RunLoop.h"
#include "tests/Support/TestHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The home is created before a test's body and released after it, so stored entries are read and
// written while it exists.
class UserTest : public ::testing::Test {
  protected:
    void SetUp() override { home = std::make_unique<TestHome>(); }
    void TearDown() override { home.reset(); }

    // Fills a user through the property table alone; nothing is stored until the caller saves it.
    // The JSON has to be valid, because the parse result is dereferenced at once.
    static std::shared_ptr<User> loginAnswer(const char* json) {
        auto user = std::make_shared<User>();
        User::propertyTable().apply(*user, *Value::parse(json));
        return user;
    }

    std::unique_ptr<TestHome> home;
};

TEST_F(UserTest, SaveKeepsTokenOnlyInTheCredentialStoreAndNeverThePassword) {
    auto user = loginAnswer(R"({"id":17,"phoneNo":"13800000000","password":"hunter2","token":"tok-abc",
                                "remainMoney":"12.5","isCjd":1})");
    EXPECT_EQ(user->Id, Value(17));
    user->save();

    // The id was sent as the number 17 and appears as text in the record's key and in
    // k_CurrentUserId.
    Value record = Preferences::standard().objectForKey("k_currentUser_17");
    ASSERT_TRUE(record.isObject());
    EXPECT_FALSE(record.contains("password"));
    EXPECT_FALSE(record.contains("token"));
    EXPECT_EQ(record.get("phoneNo"), Value("13800000000"));
    EXPECT_EQ(Preferences::standard().stringForKey("k_CurrentUserId"), "17");
    EXPECT_EQ(CredentialStore::shared().get(User::tokenAccount("17")), "tok-abc");

    auto current = User::currentUser();
    ASSERT_TRUE(current);
    // The record holds no token, so this one can only have been joined in from the credential
    // store.
    EXPECT_EQ(current->tokenText(), "tok-abc");
    EXPECT_TRUE(current->password.isNull());
    EXPECT_FLOAT_EQ(current->remainMoney, 12.5f);
    EXPECT_EQ(current->isCjd, 1);
    EXPECT_TRUE(User::isNeedAutoLogin());
    // Asked of a blank User on purpose: the answer depends on what is stored, not on the fields of
    // the object.
    EXPECT_TRUE(User().isLogined());
}

TEST_F(UserTest, EachCurrentUserIsAFreshIndependentCopy) {
    loginAnswer(R"({"id":"u1","token":"t","remainMoney":5})")->save();
    auto first = User::currentUser();
    auto second = User::currentUser();
    first->remainMoney = 99;
    EXPECT_FLOAT_EQ(second->remainMoney, 5);
    // Until this call the change to 99 lives in the first copy only; saving is what makes it
    // visible to later readers.
    first->save();
    EXPECT_FLOAT_EQ(User::currentUser()->remainMoney, 99);
}

TEST_F(UserTest, LoginOutRemovesRecordAndTokenButKeepsIdAndUnreadCount) {
    loginAnswer(R"({"id":17,"token":"t"})")->save();
    User::setUnreadMesageCount(3);
    User::loginOut();
    EXPECT_EQ(User::currentUser(), nullptr);
    EXPECT_FALSE(User::isNeedAutoLogin());
    EXPECT_FALSE(User().isLogined());
    // The id outlives the log-out, as does the unread count, whose key ends in that id.
    EXPECT_EQ(Preferences::standard().stringForKey("k_CurrentUserId"), "17");
    EXPECT_FALSE(CredentialStore::shared().get(User::tokenAccount("17")));
    EXPECT_EQ(Preferences::standard().integerForKey("UnReadMeaasgeCountKey17"), 3);

    // Logging in again as the same user finds the old count.
    loginAnswer(R"({"id":17,"token":"t2"})")->save();
    // No count was set after this log-in, so the flag can only come from the 3 kept under id 17.
    EXPECT_TRUE(User::hasUnreadMsg());
}

TEST_F(UserTest, UnreadCountDrivesTheFlag) {
    loginAnswer(R"({"id":5,"token":"t"})")->save();
    EXPECT_FALSE(User::hasUnreadMsg());
    EXPECT_EQ(Preferences::standard().objectForKey("k_currentUser_5").get("isHasUnreadMessage"),
              Value(false));

    // The argument does not decide whether the count moves: one call with true and one with false
    // leave it at 2, and the flag stays raised.
    User::setHasUnreadMesage(true);
    User::setHasUnreadMesage(false);
    EXPECT_EQ(Preferences::standard().integerForKey("UnReadMeaasgeCountKey5"), 2);
    EXPECT_TRUE(User::currentUser()->isHasUnreadMessage);

    User::setUnreadMesageCount(0);
    EXPECT_FALSE(User::currentUser()->isHasUnreadMessage);
}

TEST_F(UserTest, UnreadOperationsWithoutAUserStoreNothing) {
    User::setUnreadMesageCount(4);
    User::setHasUnreadMesage(true);
    EXPECT_FALSE(User::hasUnreadMsg());
    // The unread count is kept per user id, so without a current user there is no key to store it
    // under, and Preferences must stay entirely empty.
    EXPECT_TRUE(Preferences::standard().dictionaryRepresentation().keys().empty());
}

TEST_F(UserTest, ARecordHoldingItsOwnTokenLogsInAndMovesTheTokenOnSave) {
    // Written by hand, with the token inside the record and none in the credential store. Such a
    // user still counts as logged in, and the next save moves the token across.
    Preferences::standard().setObject(*Value::parse(R"({"Id":"9","phoneNo":"1","token":"legacy"})"),
                                      "k_currentUser_9");
    Preferences::standard().setString("9", "k_CurrentUserId");
    EXPECT_TRUE(User::isNeedAutoLogin());

    User::currentUser()->save();
    EXPECT_FALSE(Preferences::standard().objectForKey("k_currentUser_9").contains("token"));
    EXPECT_EQ(CredentialStore::shared().get(User::tokenAccount("9")), "legacy");
    EXPECT_EQ(User::currentUser()->tokenText(), "legacy");
}

// Calls read the token alone; it must be the very token a full record would carry.
TEST_F(UserTest, TheTokenAloneMatchesTheFullRecordInEveryStoredState) {
    struct Case {
        const char* name;
        const char* record; // Stored under the current id; null stores none.
        const char* secret; // In the credential store; null stores none.
        const char* token;
    };
    // The first two rows leave a secret in the store without a usable record, and the token must
    // then read as empty. With a record present, the store is preferred and the record's own token
    // is the fallback, a number being read as text.
    const Case cases[] = {
        {"no record", nullptr, "orphan", ""},
        {"not a dictionary", R"("text")", "orphan", ""},
        {"token in the store", R"({"Id":"9"})", "stored", "stored"},
        {"token in the record", R"({"Id":"9","token":"legacy"})", nullptr, "legacy"},
        {"the store wins", R"({"Id":"9","token":"legacy"})", "stored", "stored"},
        {"no token anywhere", R"({"Id":"9"})", nullptr, ""},
        {"a number for a token", R"({"Id":"9","token":12})", nullptr, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Releases the old home before the next one is made. The assignment alone would construct
        // the new home while the old one still existed, and destroy the old one afterwards.
        home.reset();
        home = std::make_unique<TestHome>();
        Preferences::standard().setString("9", "k_CurrentUserId");
        if (c.record)
            Preferences::standard().setObject(*Value::parse(c.record), "k_currentUser_9");
        if (c.secret)
            CredentialStore::shared().set(User::tokenAccount("9"), c.secret);
        auto user = User::currentUser();
        // No user counts as an empty token, so both ways of reading can be held to the same
        // expected text.
        EXPECT_EQ(user ? user->tokenText() : std::string(), c.token);
        EXPECT_EQ(User::currentTokenText(), c.token);
    }
}

TEST_F(UserTest, APasswordEntryInAStoredRecordIsNotApplied) {
    Preferences::standard().setObject(*Value::parse(R"({"Id":"9","password":"x"})"), "k_currentUser_9");
    Preferences::standard().setString("9", "k_CurrentUserId");
    EXPECT_TRUE(User::currentUser()->password.isNull());
}

TEST_F(UserTest, ALoginAnswerWithoutATokenKeepsTheStoredOne) {
    loginAnswer(R"({"id":17,"token":"kept","remainMoney":1})")->save();
    auto login = std::make_shared<RQLogin>();
    // parse() stores the user itself, as no save() follows. The rest of the record is replaced,
    // remainMoney going from 1 to 2, while the token missing from the answer must not erase the
    // stored one.
    login->parse(*Value::parse(R"({"id":17,"phoneNo":"138","remainMoney":2})"));
    auto current = User::currentUser();
    EXPECT_EQ(current->tokenText(), "kept");
    EXPECT_FLOAT_EQ(current->remainMoney, 2);

    login->parse(*Value::parse(R"({"id":17,"token":"fresh"})"));
    EXPECT_EQ(User::currentUser()->tokenText(), "fresh");
}

} // namespace
