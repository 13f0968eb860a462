/*
 * Drives the server's control routes over HTTP and checks each effect through the ordinary API or
 * another control route. The fixture's helpers attach the running server's secret header and turn
 * raw results into an Answer. State builds up inside a test, so order matters: a code is requested
 * before it is read, a fault is set before the request that uses it up, and a message is pushed
 * before it is fetched.
 */
#include "tests/StandInServer/StandInTestClient.h"

using namespace standin_test;

class StandInControlTest : public ServerTest {
  protected:
    // Takes the path after "/control/", while controlGet takes the whole target, because its
    // callers add a query.
    Answer control(const std::string& path, const StandInJson& body) {
        return toAnswer(client->post("/control/" + path, secret(), body.dump(), "application/json"));
    }
    Answer controlGet(const std::string& target) { return toAnswer(client->get(target, secret())); }
    HttpHeaders secret() const { return {{StandInServer::kControlSecretHeader, server->controlSecret()}}; }
};

TEST_F(StandInControlTest, EveryControlOperationIsReachableOverHttp) {
    get("/api/capctha/getCapctha?&phoneNo=13755555555&type=1");
    Answer sms = controlGet("/control/sms?phoneNo=13755555555");
    EXPECT_EQ(sms.json["code"], *server->lastSmsCode("13755555555"));
    EXPECT_EQ(controlGet("/control/sms?phoneNo=13000000000").status, 404);

    Answer received = controlGet("/control/received?path=/api/capctha/getCapctha");
    // The earlier getCapctha call is the only match; the control requests sent since then have
    // other paths.
    ASSERT_EQ(received.json.size(), 1u);
    EXPECT_EQ(received.json[0]["fields"]["phoneNo"], "13755555555");
    EXPECT_EQ(received.json[0]["method"], "GET");
    EXPECT_EQ(control("received/clear", StandInJson::object()).status, 200);
    EXPECT_TRUE(controlGet("/control/received?path=/api/capctha/getCapctha").json.empty());

    EXPECT_EQ(control("fault", {{"path", "/api/version/checkNew"}, {"kind", "html500"}}).status, 200);
    EXPECT_EQ(post("version/checkNew", {}).status, 500);
    // The same call again: the one before used up the fault.
    EXPECT_EQ(post("version/checkNew", {}).status, 200);

    EXPECT_EQ(control("push", {{"regId", "r1"}, {"payload", {{"content", "hi"}}}}).status, 200);
    EXPECT_EQ(get("/push/messages?regId=r1").json["messages"][0]["content"], "hi");

    std::string token = demoToken();
    std::string inProgress = "M20150319110000567890";
    Answer advanced = control("orders/advance", {{"orderNo", inProgress}, {"outcome", "failed"}});
    EXPECT_EQ(advanced.json["status"], -1);
    // The order already moved to -1 above, and advancing it a second time answers 404.
    EXPECT_EQ(control("orders/advance", {{"orderNo", inProgress}}).status, 404);
    EXPECT_EQ(control("clock/advance", {{"seconds", 60}}).status, 200);
    EXPECT_EQ(control("release", StandInJson::object()).status, 200);
}

TEST_F(StandInControlTest, MalformedControlCallsAreRefused) {
    EXPECT_EQ(control("fault", {{"path", "/api/x/y"}, {"kind", "meltdown"}}).status, 400);
    EXPECT_EQ(control("orders/advance", {{"orderNo", "x"}, {"outcome", "maybe"}}).status, 400);
    EXPECT_EQ(control("clock/advance", {{"seconds", "soon"}}).status, 400);
    EXPECT_EQ(control("push", {{"payload", {}}}).status, 400);
    // Posted without the control helper, which can only send well-formed JSON.
    EXPECT_EQ(toAnswer(client->post("/control/fault", secret(), "not json", "application/json")).status, 400);
}

TEST_F(StandInControlTest, ReceivedMultipartPartsShowTheirHeaderLines) {
    std::string token = demoToken();
    std::string boundary = "Boundary+00000000FFFFFFFF";
    // Written by hand to keep details a client library would tidy up, such as the missing space
    // after "Content-Type:", so that rawHeaders can be compared byte for byte.
    std::string body =
        "--" + boundary + "\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\n" + token + "\r\n--" +
        boundary +
        "\r\nContent-Disposition: form-data; name=\"images\"; filename=\"image.jpg\"\r\n"
        "Content-Type:image/jpeg\r\nContent-Transfer-Encoding: binary\r\n\r\n\xFF\xD8xyz\r\n--" +
        boundary + "--";
    client->post("/api/maintenance/createOrder", body, ("multipart/form-data; boundary=" + boundary));
    Answer received = controlGet("/control/received?path=maintenance/createOrder");
    ASSERT_EQ(received.json.size(), 1u);
    // Part 0 is the token, so the image is part 1.
    const StandInJson& image = received.json[0]["parts"][1];
    EXPECT_EQ(image["filename"], "image.jpg");
    EXPECT_EQ(image["rawHeaders"], "Content-Disposition: form-data; name=\"images\"; "
                                   "filename=\"image.jpg\"\r\nContent-Type:image/jpeg\r\n"
                                   "Content-Transfer-Encoding: binary");
    // Five bytes: FF, D8, x, y and z. The line break before the closing boundary belongs to the
    // boundary and is not counted.
    EXPECT_EQ(image["size"], 5);
}
