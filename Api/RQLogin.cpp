/*
 * Prepares a log-in by password or by token and stores the user that comes back. The password form
 * sends the credentials with the registration id and device details, while the token form sets
 * only its endpoint here. parse() builds a User from the answer, completes its token from
 * CredentialStore if needed and then saves it.
 */
#include "Api/RQLogin.h"

#include "Api/User.h"
#include "Platform/Core/CredentialStore.h"
#include "Platform/Core/Preferences.h"
#include "Platform/Core/Settings.h"
#include "Util/NSObject+PWKeyValue.h"
#include "Util/UIDevice+Orvel.h"

// Reads "k_regId" from the preferences and turns a null into the empty text, so callers get a text
// value even before an id has been stored.
Value RQLogin::storedRegId() {
    Value stored = Preferences::standard().objectForKey("k_regId");
    return stored.isNull() ? Value("") : stored;
}

void RQLogin::prepare() {
    if (isAutoLogin) {
        requestUrlStr = apiURL("user/loginByToken");
    } else {
        requestUrlStr = apiURL("user/login");
        // A regId set by the caller wins; the stored one is looked up only for null.
        if (regId.isNull())
            regId = storedRegId();
        auto& settings = Settings::shared();
        setValue(phoneNo, "phoneNo");
        setValue(password, "password");
        setValue(regId, "regId");
        setValue("iOS", "appType");
        // "appVersion" carries the version of the operating system; the app's own version goes
        // under "version" below.
        setValue(settings.systemVersion(), "appVersion");
        setValue(Orvel::getCurrentDeviceModel(), "appModel");
        setValue(Orvel::appVersion(), "version");
    }
    successHudInfo = "登录成功";
    failedHudInfo = "登录失败，请重试登录";
    RQBase::prepare();
}

void RQLogin::parse(const Value& data) {
    auto user = PWKeyValue::objectWithKeyValues<User>(data);
    // Without a user nothing is saved, so the one stored before stays as it was.
    if (!user)
        return;
    // A log-in answer that carries no token (the token log-in may leave it out) must
    // not end the session it just confirmed: the token already stored stays.
    if (user->tokenText().empty()) {
        // The account name is derived from the id in the answer, so only a token stored for this
        // same user is picked up. If there is none, the user is saved with its token as received.
        if (auto stored = CredentialStore::shared().get(User::tokenAccount(user->idText())))
            user->token = Value(*stored);
    }
    // Saving comes last, so that the record includes a token filled in above.
    user->save();
}

const PropertyTable<RQBase>& RQLogin::propertyTable() const {
    // The inputs isAutoLogin, phoneNo, password and regId have no key here. parse() does not use
    // these fields: it reads the answer into a separate User.
    static const PropertyTable<RQBase> table(RQBase::propertyTable(),
                                             {
                                                 {"appType", &RQLogin::appType},
                                                 {"appVersion", &RQLogin::appVersion},
                                                 {"appModel", &RQLogin::appModel},
                                                 {"version", &RQLogin::version},
                                                 {"markDisabled", &RQLogin::markDisabled},
                                                 {"displayName", &RQLogin::displayName},
                                                 {"createTime", &RQLogin::createTime},
                                                 {"weixinNo", &RQLogin::weixinNo},
                                                 {"cityId", &RQLogin::cityId},
                                                 {"totalMoney", &RQLogin::totalMoney},
                                                 {"loginTime", &RQLogin::loginTime},
                                                 {"updateTime", &RQLogin::updateTime},
                                                 {"serviceMoney", &RQLogin::serviceMoney},
                                                 {"salt", &RQLogin::salt},
                                                 {"email", &RQLogin::email},
                                                 {"token", &RQLogin::token},
                                                 {"serialGroupName", &RQLogin::serialGroupName},
                                                 {"cityName", &RQLogin::cityName},
                                                 {"Id", &RQLogin::Id},
                                                 {"remainMoney", &RQLogin::remainMoney},
                                                 {"isCjd", &RQLogin::isCjd},
                                                 {"serialGroupId", &RQLogin::serialGroupId},
                                                 {"isFromAppstore", &RQLogin::isFromAppstore},
                                                 {"isDisabled", &RQLogin::isDisabled},
                                             });
    return table;
}
