/*
 * Feeds fixed JSON answers to Envelope::judge and compares the kind, code, notice and data flags
 * that it returns. judge takes an already decoded value together with the caller's own success and
 * failure texts; decode turns raw bytes into such a value or refuses them. A wrong verdict is
 * reported under the name of its table row.
 */
#include "Api/Envelope.h"
#include "tests/Support/TestValues.h"

#include <gtest/gtest.h>

namespace {

struct EnvelopeCase {
    const char* name;
    const char* answer;
    // Absent and empty mean different things. Without a text the server's own is shown on success;
    // an empty one makes the notice empty. It has no effect on a failure, so 余额不足 still gets
    // through.
    std::optional<std::string> successText;
    // A text given here is used when the server sent none, but 密码错误 from the server wins over it.
    // An empty text silences the server's, as in the "false silenced" row.
    std::optional<std::string> failureText;
    Envelope::Kind kind;
    // A missing code counts as 0, a code in quotes is read as a number, and a top-level array
    // gives -1.
    int32_t code;
    std::optional<std::string> notice;
    // True on a success as soon as `data` is present, even if it is null; a failure leaves it
    // false.
    bool hasData;
    // Stricter than hasData: `data` must be a dictionary or array with entries, and an empty
    // `list` inside it rules caching out.
    bool worthCaching;
};

TEST(EnvelopeTest, JudgesAnswersByTheSuccessRule) {
    using K = Envelope::Kind;
    const std::optional<std::string> none;
    // With code 0, a message has to contain 成功, "success" or "true" in small letters, and having
    // no message is also a success. Expiry needs both -4 and the token message, since -4 with 参数错误
    // is a plain failure. The expiry notice is fixed and ignores the caller's texts, even empty
    // ones.
    const EnvelopeCase cases[] = {
        {"code 0 alone", R"({"code":0})", none, none, K::Success, 0, none, false, false},
        {"code 0 with false", R"({"code":0,"msg":"false"})", none, none, K::Failure, 0, "false", false,
         false},
        {"false silenced", R"({"code":0,"msg":"false"})", none, "", K::Failure, 0, "", false, false},
        {"code as string", R"({"code":"0","msg":"查询成功"})", none, none, K::Success, 0, "查询成功", false,
         false},
        {"no code", R"({"msg":"ok success"})", none, none, K::Success, 0, "ok success", false, false},
        {"true in msg", R"({"code":0,"msg":"true"})", none, none, K::Success, 0, "true", false, false},
        {"case matters", R"({"code":0,"msg":"SUCCESS"})", none, none, K::Failure, 0, "SUCCESS", false, false},
        {"own success text", R"({"code":0,"msg":"ok成功"})", "支付成功", none, K::Success, 0, "支付成功",
         false, false},
        {"empty success text", R"({"code":0,"msg":"成功"})", "", none, K::Success, 0, "", false, false},
        {"empty success text keeps failure", R"({"code":3,"msg":"余额不足"})", "", none, K::Failure, 3,
         "余额不足", false, false},
        {"failure text fills in", R"({"code":3})", none, "登录失败，请重试登录", K::Failure, 3,
         "登录失败，请重试登录", false, false},
        {"server text beats failure text", R"({"code":3,"msg":"密码错误"})", none, "登录失败，请重试登录",
         K::Failure, 3, "密码错误", false, false},
        {"msg that is not text", R"({"code":5,"msg":12})", none, none, K::Failure, 5, none, false, false},
        {"expiry", R"({"code":-4,"msg":"token无效或失效"})", "", "", K::Expired, -4, "登录已过期，请重新登录",
         false, false},
        {"expiry as string code", R"({"code":"-4","msg":"token无效或失效"})", none, none, K::Expired, -4,
         "登录已过期，请重新登录", false, false},
        {"-4 with other text", R"({"code":-4,"msg":"参数错误"})", none, none, K::Failure, -4, "参数错误",
         false, false},
        {"empty list", R"({"code":0,"msg":"成功","data":{"list":[]}})", none, none, K::Success, 0, "成功",
         true, false},
        {"list rows", R"({"code":0,"data":{"list":[{"a":1}],"x":1}})", none, none, K::Success, 0, none, true,
         true},
        {"dictionary entries", R"({"code":0,"data":{"x":1}})", none, none, K::Success, 0, none, true, true},
        {"array data", R"({"code":0,"data":[1,2]})", none, none, K::Success, 0, none, true, true},
        {"empty array data", R"({"code":0,"data":[]})", none, none, K::Success, 0, none, true, false},
        {"null data", R"({"code":0,"data":null})", none, none, K::Success, 0, none, true, false},
        {"text data", R"({"code":0,"data":"2015A1"})", none, none, K::Success, 0, none, true, false},
        {"data after failure is ignored", R"({"code":2,"data":{"x":1}})", none, none, K::Failure, 2, none,
         false, false},
        {"top-level array", R"([{"a":1}])", "x", "y", K::Array, -1, none, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Envelope e = Envelope::judge(jsonValue(c.answer), c.successText, c.failureText);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.code, c.code);
        EXPECT_EQ(e.notice, c.notice);
        EXPECT_EQ(e.hasData, c.hasData);
        EXPECT_EQ(e.worthCaching, c.worthCaching);
    }
}

TEST(EnvelopeTest, DecodeAcceptsOnlyDictionariesAndArrays) {
    EXPECT_TRUE(Envelope::decode(bytesOf(R"({"code":0})")));
    EXPECT_TRUE(Envelope::decode(bytesOf("[1]")));
    // The quoted text, 12 and null are valid JSON but cannot be an envelope; the others are not
    // complete JSON at all.
    for (const char* bad : {"<html>500</html>", "", "\"text\"", "12", "null", "{\"code\":", "[[[["}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Envelope::decode(bytesOf(bad)));
    }
}

TEST(EnvelopeTest, HugeCodesAreClampedNotWrapped) {
    // A code far outside 32 bits must not wrap around to 0 and pass as a success.
    Envelope e = Envelope::judge(jsonValue(R"({"code":4294967296})"), std::nullopt, std::nullopt);
    // 4294967296 is 2 to the power of 32, so its low 32 bits are all zero and a plain cut to
    // int32_t would give 0.
    EXPECT_EQ(e.kind, Envelope::Kind::Failure);
}

} // namespace
