#pragma once

#include "Platform/Core/Value.h"
#include "Util/PropertyTable.h"

#include <cstdint>
#include <memory>
#include <string>

// User is the logged-in user's record. It is never held between uses: currentUser()
// builds a fresh copy from the preferences every time, and a change is made on such a
// copy and then saved. Being logged in means a stored record whose token is not empty.
//
// The record lives in the preferences under "k_currentUser_<id>", the current id under
// "k_CurrentUserId"; the token lives only in the credential store, one item per user
// id; the password is never stored anywhere. The unread-notice count is kept per user
// under "UnReadMeaasgeCountKey<id>". Main thread only.
class User {
  public:
    Value displayName;
    Value phoneNo;
    Value weixinNo;
    Value salt;
    Value password;
    Value markDisabled;
    Value createTime;
    Value cityId;
    float totalMoney = 0;
    Value loginTime;
    Value updateTime;
    Value serviceMoney;
    Value version;
    Value email;
    Value token;
    Value serialGroupName;
    Value appModel;
    Value cityName;
    Value Id;
    float remainMoney = 0;
    int32_t isCjd = 0;
    Value serialGroupId;
    Value regId;
    Value appType;
    Value appVersion;
    int32_t isFromAppstore = 0;
    int32_t isDisabled = 0;
    bool doNotNeedShowMaintenanceAlertInfo = false;
    bool isHasUnreadMessage = false;

    static const PropertyTable<User>& propertyTable();

    static constexpr const char* CurrentUserIdKey = "k_CurrentUserId";
    static std::string recordKey(const std::string& userId);
    static std::string unreadCountKey(const std::string& userId);
    static std::string tokenAccount(const std::string& userId);

    // The text of Id: a number sent by the server reads as its decimal text.
    std::string idText() const;
    // The token's text, empty when there is none.
    std::string tokenText() const;

    // Stores the record (without password and token), the token in the credential
    // store (an empty token removes it) and the current id.
    void save() const;
    // A fresh record of the current user, or nothing when none is stored.
    static std::shared_ptr<User> currentUser();
    // currentUser()'s token text (empty without a current user), without building the
    // record: every call to the server asks for it.
    static std::string currentTokenText();
    static bool isNeedAutoLogin();
    // Whether the stored current user has a token; this object's fields do not count.
    bool isLogined() const;
    // Removes the current user's record and token; the id and unread count stay.
    static void loginOut();

    // The current user's unread-notice count and flag. Without a current user these
    // store nothing and answer NO.
    static void setUnreadMesageCount(int32_t count);
    static void setHasUnreadMesage(bool ignored);
    static bool hasUnreadMsg();

    // The stored id of the current user (empty when none was ever stored).
    static std::string currentUserId();

  private:
    // The user's token: the credential store's, else the one its record holds.
    static Value storedToken(const std::string& userId, Value recordToken);
};
