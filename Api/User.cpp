/*
 * Keeps the user in two stores, the preferences for the record and the credential store for the
 * token, and joins them again on reading. save() splits a User between the two; currentUser()
 * builds a copy and puts the token back. The static methods start from the stored current id, so
 * they act on whichever user was saved last. The unread methods change such a copy and save it
 * whole.
 */
#include "Api/User.h"

#include "Platform/Core/CredentialStore.h"
#include "Platform/Core/Preferences.h"
#include "Util/NSObject+PWKeyValue.h"

#include <cstdint>

const PropertyTable<User>& User::propertyTable() {
    // Built once, on first use. save() and currentTokenText() spell "password" and "token"
    // themselves, so a changed key here must be changed there too, or the secret would stay in the
    // record.
    static const PropertyTable<User> table{
        {"displayName", &User::displayName},
        {"phoneNo", &User::phoneNo},
        {"weixinNo", &User::weixinNo},
        {"salt", &User::salt},
        {"password", &User::password},
        {"markDisabled", &User::markDisabled},
        {"createTime", &User::createTime},
        {"cityId", &User::cityId},
        {"totalMoney", &User::totalMoney},
        {"loginTime", &User::loginTime},
        {"updateTime", &User::updateTime},
        {"serviceMoney", &User::serviceMoney},
        {"version", &User::version},
        {"email", &User::email},
        {"token", &User::token},
        {"serialGroupName", &User::serialGroupName},
        {"appModel", &User::appModel},
        {"cityName", &User::cityName},
        {"Id", &User::Id},
        {"remainMoney", &User::remainMoney},
        {"isCjd", &User::isCjd},
        {"serialGroupId", &User::serialGroupId},
        {"regId", &User::regId},
        {"appType", &User::appType},
        {"appVersion", &User::appVersion},
        {"isFromAppstore", &User::isFromAppstore},
        {"isDisabled", &User::isDisabled},
        {"doNotNeedShowMaintenanceAlertInfo", &User::doNotNeedShowMaintenanceAlertInfo},
        {"isHasUnreadMessage", &User::isHasUnreadMessage},
    };
    return table;
}

std::string User::recordKey(const std::string& userId) {
    return "k_currentUser_" + userId;
}

std::string User::unreadCountKey(const std::string& userId) {
    return "UnReadMeaasgeCountKey" + userId;
}

std::string User::tokenAccount(const std::string& userId) {
    return "session-token." + userId;
}

std::string User::idText() const {
    return Id.str().value_or(std::string());
}

std::string User::tokenText() const {
    return token.str().value_or(std::string());
}

// The credential store wins when both hold a token; recordToken counts only when the store has
// none.
Value User::storedToken(const std::string& userId, Value recordToken) {
    // A record written before tokens moved to the credential store keeps its own
    // token until the next save moves it there.
    if (auto secret = CredentialStore::shared().get(tokenAccount(userId)))
        return Value(*secret);
    return recordToken;
}

std::string User::currentUserId() {
    return Preferences::standard().objectForKey(CurrentUserIdKey).str().value_or(std::string());
}

void User::save() const {
    Value record = PWKeyValue::keyValues(*this);
    // The record is a plain preferences file; secrets never go into it.
    record.remove("password");
    record.remove("token");

    std::string userId = idText();
    auto& preferences = Preferences::standard();
    preferences.setObject(record, recordKey(userId));
    preferences.synchronize();

    auto& credentials = CredentialStore::shared();
    std::string secret = tokenText();
    // Saving a copy whose token was emptied therefore logs the user out, though the record stays.
    if (secret.empty())
        credentials.remove(tokenAccount(userId));
    else
        credentials.set(tokenAccount(userId), secret);

    // The current id changes last, when the record and token it leads to are already in place.
    preferences.setObject(Value(userId), CurrentUserIdKey);
    preferences.synchronize();
}

std::shared_ptr<User> User::currentUser() {
    std::string userId = currentUserId();
    Value record = Preferences::standard().objectForKey(recordKey(userId));
    if (!record.isObject())
        return nullptr;
    // A stored record that still holds a password does not pass it on to the copy.
    record.remove("password");
    auto user = PWKeyValue::objectWithKeyValues<User>(record);
    // A saved record has no token, so it is filled in here. Without this the copy's token would be
    // empty, and the next save() of it would remove the token from the credential store.
    user->token = storedToken(userId, user->token);
    return user;
}

std::string User::currentTokenText() {
    std::string userId = currentUserId();
    auto recordToken = Preferences::standard().entryOfDictionary(recordKey(userId), "token");
    // When nothing is found the credential store is not asked, so a token without a record does
    // not count as a log-in.
    if (!recordToken)
        return std::string();
    return storedToken(userId, *recordToken).str().value_or(std::string());
}

bool User::isNeedAutoLogin() {
    return !currentTokenText().empty();
}

bool User::isLogined() const {
    return isNeedAutoLogin();
}

void User::loginOut() {
    // The id is read first because both removals need it. As it stays stored, currentUser()
    // afterwards looks under the same key, finds no object and returns null.
    std::string userId = currentUserId();
    auto& preferences = Preferences::standard();
    preferences.removeObjectForKey(recordKey(userId));
    CredentialStore::shared().remove(tokenAccount(userId));
    preferences.synchronize();
}

void User::setUnreadMesageCount(int32_t count) {
    auto user = currentUser();
    if (!user)
        return;
    auto& preferences = Preferences::standard();
    preferences.setObject(Value(count), unreadCountKey(user->idText()));
    preferences.synchronize();
    // A count of 0 or below clears the flag; 1 or more sets it.
    user->isHasUnreadMessage = count >= 1;
    user->save();
}

void User::setHasUnreadMesage(bool) {
    auto user = currentUser();
    if (!user)
        return;
    int32_t stored = Preferences::standard().objectForKey(unreadCountKey(user->idText())).intValue();
    // The argument plays no part: a call counts one more notice, so 2 becomes 3. INT32_MAX stays
    // as it is, because adding to it would overflow.
    setUnreadMesageCount(stored < INT32_MAX ? stored + 1 : stored);
}

bool User::hasUnreadMsg() {
    auto user = currentUser();
    if (!user)
        return false;
    int32_t stored = Preferences::standard().objectForKey(unreadCountKey(user->idText())).intValue();
    // The count decides and the flag follows, so this question also writes the record.
    user->isHasUnreadMessage = stored > 0;
    user->save();
    return user->isHasUnreadMessage;
}
