/*
 * Drives the maintenance order endpoints over HTTP and checks both the answers and what the server
 * recorded. Most tests create an order with a multipart upload, pay for it, move it on by the
 * server's clock or by advanceOrder, and then read it back through history, detail, pushes or
 * notices. That order of steps matters, because payment, reports and deletion are each refused in
 * some states. The helpers ahead of the fixture build the upload body and decode JPEG and PNG
 * pictures to one pixel layout, so that served photos can be compared with the drawings in the
 * source tree.
 */
#include "StandInServer/StandInImages.h"
#include "tests/StandInServer/StandInTestClient.h"

#include <cstdlib>
#include <filesystem>
#include <jpeglib.h>
#include <png.h>
#include <set>

using namespace standin_test;

namespace {

// The same text has to appear in the Content-Type header of the request and in the body's
// delimiters, or the parts cannot be told apart.
const std::string kBoundary = "Boundary+0123ABCD4567EF89";

// The body exactly as the application's HTTP exchange builds it: field parts, then the
// photo part named "images" with a Content-Type header that has no blank after the colon.
std::string multipartBody(const StandInFields& fields, const std::string& jpeg) {
    std::string body;
    // Fields go out in the container's own order and the photo comes last. The upload test depends
    // on this when it picks parts by index.
    for (auto& [name, value] : fields)
        body += "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
                value + "\r\n";
    body +=
        "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"images\"; filename=\"image.jpg\"\r\n";
    // The blank line ends the part's headers. The line break after the photo belongs to the next
    // delimiter, so the server must not count it as photo data.
    body += "Content-Type:image/jpeg\r\nContent-Transfer-Encoding: binary\r\n\r\n" + jpeg + "\r\n";
    // The closing delimiter has two more dashes and no line break after it, so the body ends
    // exactly there.
    body += "--" + kBoundary + "--";
    return body;
}

// Decoded pixels, RGB rows.
struct Pixels {
    int width = 0, height = 0;
    // Three bytes per pixel without row padding: in a picture 4 pixels wide, row 2 starts at byte
    // 2 * 4 * 3 = 24.
    std::vector<unsigned char> rgb;
};

Pixels decodeJpeg(const std::string& bytes) {
    Pixels result;
    jpeg_decompress_struct decompressor;
    jpeg_error_mgr errors;
    // The error manager must be in place before the decompressor is created, since creation can
    // already report errors through it.
    decompressor.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decompressor);
    jpeg_mem_src(&decompressor, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (jpeg_read_header(&decompressor, TRUE) == JPEG_HEADER_OK) {
        // Reading the header fills in default output settings, so the colour space is chosen after
        // that and before decompression starts. The output size is final only once it has started.
        decompressor.out_color_space = JCS_RGB;
        jpeg_start_decompress(&decompressor);
        result.width = static_cast<int>(decompressor.output_width);
        result.height = static_cast<int>(decompressor.output_height);
        result.rgb.resize(static_cast<size_t>(result.width) * static_cast<size_t>(result.height) * 3);
        // The library advances output_scanline as it delivers rows, which makes it both the loop
        // counter and the index of the row to fill.
        while (decompressor.output_scanline < decompressor.output_height) {
            JSAMPROW row = &result.rgb[static_cast<size_t>(decompressor.output_scanline) *
                                       static_cast<size_t>(result.width) * 3];
            jpeg_read_scanlines(&decompressor, &row, 1);
        }
        jpeg_finish_decompress(&decompressor);
    }
    // Runs whether or not the header could be read; without a usable header the result stays 0 by
    // 0 and empty.
    jpeg_destroy_decompress(&decompressor);
    return result;
}

Pixels readDrawing(const std::string& name) {
    Pixels result;
    auto path = std::filesystem::path(KORVANE_SOURCE_DIR) / "StandInServer" / "images" / (name + ".png");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // A drawing that cannot be read leaves the width at 0, which the caller checks before it
    // compares anything.
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return result;
    // The format is set after the header is read, because that step stores the file's own format
    // here. PNG_IMAGE_SIZE depends on it, and RGB gives the same layout as decodeJpeg.
    image.format = PNG_FORMAT_RGB;
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr)) {
        result.width = static_cast<int>(image.width);
        result.height = static_cast<int>(image.height);
    }
    return result;
}

// The mean difference per channel between two pictures of the same size.
double meanDifference(const Pixels& a, const Pixels& b) {
    double total = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        total += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
    // Channels 10, 20, 30 against 13, 20, 24 give (3 + 0 + 6) / 3 = 3. An empty first picture
    // counts as 255, the largest difference possible, so it cannot pass as a match.
    return a.rgb.empty() ? 255 : total / double(a.rgb.size());
}

} // namespace

class StandInMaintenanceTest : public ServerTest {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        // The registration id has to match the one in pushes(), or the messages for these orders
        // would not be found.
        token = demoToken("reg-demo");
    }

    // Uploads the same generated photo each time and returns the answer unjudged, so tests can use
    // it for refusals too. On success the answer's data is the order number.
    Answer createOrder(const std::string& brandId, const std::string& mark) {
        std::string body = multipartBody({{"brandId", brandId}, {"mark", mark}, {"token", token}},
                                         StandInImages::reportPhotoJpeg(3, true));
        return toAnswer(client->post("/api/maintenance/createOrder", body,
                                     ("multipart/form-data; boundary=" + kBoundary)));
    }

    // Asks for the history anew on each call, so the row shows the order's present state. An order
    // that is not listed gives a JSON null.
    StandInJson orderRow(const std::string& orderNo) {
        Answer history = call("maintenance/history", token);
        for (auto& row : history.data()["list"])
            if (row["orderNo"] == orderNo)
                return row;
        return nullptr;
    }

    // The pushes queued for the demo's registration id about one order.
    std::vector<StandInJson> pushes(const std::string& orderNo) {
        // Fetching empties the queue, so messages about other orders are lost as well. Call this
        // once, after all the changes a test wants to see.
        Answer answer = get("/push/messages?regId=reg-demo");
        std::vector<StandInJson> list;
        for (auto& message : answer.json["messages"])
            if (message["extras"].value("orderNo", "") == orderNo)
                list.push_back(message);
        return list;
    }

    std::string token;
};

TEST_F(StandInMaintenanceTest, CreateOrderTakesTheMultipartBodyAndKeepsThePhoto) {
    Answer created = createOrder("101", "朋友的车");
    ASSERT_EQ(created.code(), 0) << created.body;
    ASSERT_TRUE(created.data().is_string());
    std::string orderNo = created.data();

    auto request = server->lastReceived("maintenance/createOrder");
    ASSERT_TRUE(request);
    // Three fields and the photo.
    ASSERT_EQ(request->parts.size(), 4u);
    EXPECT_EQ(request->parts[0].name, "brandId");
    EXPECT_EQ(request->field("mark"), "朋友的车");
    const ReceivedPart& photo = request->parts[3];
    EXPECT_EQ(photo.name, "images");
    EXPECT_EQ(photo.filename, "image.jpg");
    EXPECT_EQ(photo.contentType, "image/jpeg");
    // The raw headers show that the missing blank arrived as sent, while the parsed contentType
    // above is still clean of the colon.
    EXPECT_NE(photo.rawHeaders.find("\r\nContent-Type:image/jpeg\r\n"), std::string::npos);
    EXPECT_EQ(photo.header("Content-Transfer-Encoding"), "binary");
    EXPECT_EQ(photo.body, StandInImages::reportPhotoJpeg(3, true));
    EXPECT_EQ(request->header("Content-Type"), "multipart/form-data; boundary=" + kBoundary);
    // The tail is the 25 characters of the boundary plus two dashes on either side, 29 in all.
    EXPECT_EQ(request->body.substr(request->body.size() - kBoundary.size() - 4), "--" + kBoundary + "--");

    EXPECT_EQ(server->application().uploadedPhoto(orderNo), photo.body);
    StandInJson row = orderRow(orderNo);
    EXPECT_EQ(row["status"], 0);
    EXPECT_EQ(row["brandName"], "一汽奥迪");
    EXPECT_DOUBLE_EQ(row["money"].get<double>(), 30.0);
}

TEST_F(StandInMaintenanceTest, CreateOrderRefusesAMissingPhotoOrBrand) {
    // Written out by hand because multipartBody always adds a photo. The second refusal below has
    // a photo but an unknown brand.
    std::string noPhoto = "--" + kBoundary +
                          "\r\nContent-Disposition: form-data; name=\"brandId\"\r\n\r\n101\r\n--" +
                          kBoundary + "\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\n" + token +
                          "\r\n--" + kBoundary + "--";
    Answer answer = toAnswer(client->post("/api/maintenance/createOrder", noPhoto,
                                          ("multipart/form-data; boundary=" + kBoundary)));
    EXPECT_NE(answer.code(), 0);
    EXPECT_NE(createOrder("999", "").code(), 0);
}

TEST_F(StandInMaintenanceTest, PaidOrderRunsItsCourseOnTheServersClock) {
    int64_t before = demoBalance();
    std::string orderNo = createOrder("101", "").data();
    Answer paid = call("maintenance/pay", token, {{"orderNo", orderNo}});
    ASSERT_EQ(paid.code(), 0) << paid.body;
    EXPECT_EQ(paid.msg(), "支付成功");
    EXPECT_TRUE(paid.json.contains("data"));
    // The history shows a price of 30.0 while the balance drops by 3000, so the balance counts
    // hundredths of the price's unit.
    EXPECT_EQ(demoBalance(), before - 3000);
    EXPECT_EQ(orderRow(orderNo)["status"], 1);
    EXPECT_NE(call("maintenance/pay", token, {{"orderNo", orderNo}}).code(), 0) << "an order is paid once";
    EXPECT_NE(call("maintenance/delete", token, {{"orderNos", orderNo}}).code(), 0) << "in progress";
    EXPECT_NE(call("maintenance/detail", token, {{"orderNo", orderNo}}).code(), 0) << "no report yet";

    // After 11 minutes the order is at status 2, and after 31 in total at status 4. The test fixes
    // only these two points, not the exact moments of change.
    server->advanceClock(std::chrono::minutes(11));
    EXPECT_EQ(orderRow(orderNo)["status"], 2);
    server->advanceClock(std::chrono::minutes(20));
    StandInJson row = orderRow(orderNo);
    EXPECT_EQ(row["status"], 4);
    EXPECT_TRUE(row["cjdId"].is_null()) << "this brand has native reports";

    Answer detail = call("maintenance/detail", token, {{"orderNo", orderNo}});
    ASSERT_EQ(detail.code(), 0) << detail.body;
    for (const char* key : {"maintenanceNum", "lastInTime", "lastMile", "serviceMark", "images"})
        EXPECT_TRUE(detail.data().contains(key)) << key;

    // Every change told the user: paid, the stage it reached, then done.
    auto messages = pushes(orderNo);
    ASSERT_EQ(messages.size(), 3u);
    // Pushes carry the status as text, whereas the history row has it as a number.
    EXPECT_EQ(messages[0]["extras"]["orderStatus"], "1");
    EXPECT_EQ(messages[1]["extras"]["orderStatus"], "2");
    const StandInJson& done = messages.back();
    EXPECT_EQ(done["extras"]["vktType"], "2");
    EXPECT_EQ(done["extras"]["orderStatus"], "4");
    EXPECT_EQ(done["extras"]["orderNo"], orderNo);
    EXPECT_EQ(done["extras"]["content"], "一汽奥迪");
    EXPECT_TRUE(done["content"].is_string());
    EXPECT_TRUE(get("/push/messages?regId=reg-demo").json["messages"].empty()) << "fetched messages are gone";

    // Each matching notice adds one, so a repeated notice would show up as 2.
    int finishedNotices = 0;
    Answer notices = call("noticeMsg/listNotice", token);
    for (auto& notice : notices.data())
        finishedNotices += notice["orderNo"] == orderNo && notice["orderStatus"] == "4";
    EXPECT_EQ(finishedNotices, 1);
}

TEST_F(StandInMaintenanceTest, TheDemoAccountsNewOrdersFinishWithRecordsVisitsAndPhotos) {
    // Three orders, one after another: whatever their numbers, each report has content.
    std::vector<std::string> orders;
    for (int i = 0; i < 3; ++i) {
        std::string orderNo = createOrder("101", "").data();
        ASSERT_EQ(call("maintenance/pay", token, {{"orderNo", orderNo}}).code(), 0);
        orders.push_back(orderNo);
    }
    // All three orders are already paid, so one jump takes them past both stages without a stop in
    // between.
    server->advanceClock(std::chrono::minutes(31));
    for (const auto& orderNo : orders) {
        SCOPED_TRACE(orderNo);
        Answer detail = call("maintenance/detail", token, {{"orderNo", orderNo}});
        ASSERT_EQ(detail.code(), 0) << detail.body;
        const StandInJson& report = detail.data();
        EXPECT_NE(report["maintenanceNum"], "0");
        EXPECT_NE(report["lastInTime"], "");
        EXPECT_NE(report["lastMile"], "");
        EXPECT_FALSE(report["images"].empty());
    }
}

TEST_F(StandInMaintenanceTest, ReportPhotosAreServedAsJpegAndOneGif) {
    // This order is not created here; it belongs to the data the server starts with.
    Answer detail = call("maintenance/detail", token, {{"orderNo", "M20150310101500123456"}});
    ASSERT_EQ(detail.code(), 0);
    const StandInJson& images = detail.data()["images"];
    ASSERT_EQ(images.size(), 4u);
    int gifs = 0;
    for (auto& image : images) {
        for (const char* key : {"isValid", "path", "id", "objectType", "createTime", "simpleType", "objectId",
                                "mimeTypes", "pathOrig"})
            EXPECT_TRUE(image.contains(key)) << key;
        for (const char* key : {"path", "pathOrig"}) {
            std::string url = image[key];
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the URL begins with the server's base URL. The client takes targets without
            // that prefix, hence the substr below.
            ASSERT_EQ(url.rfind(server->baseURL(), 0), 0u) << url;
            auto result = client->get(url.substr(server->baseURL().size()));
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, 200);
            bool gif = result->body.rfind("GIF89a", 0) == 0;
            // A JPEG starts with the bytes FF D8. The casts are needed because a signed char
            // holding FF would compare as -1.
            bool jpeg = result->body.size() > 2 && static_cast<unsigned char>(result->body[0]) == 0xFF &&
                        static_cast<unsigned char>(result->body[1]) == 0xD8;
            EXPECT_TRUE(gif || jpeg) << url;
            EXPECT_EQ(result->header("Content-Type"), gif ? "image/gif" : "image/jpeg");
            // Only the pathOrig copy is counted, so a photo whose small copy is a GIF too still
            // counts once.
            gifs += gif && std::string(key) == "pathOrig";
        }
    }
    EXPECT_EQ(gifs, 1);
}

TEST_F(StandInMaintenanceTest, ReportPhotosAreTheDrawnCarRecordSheetAndLicence) {
    struct Case {
        std::string path;
        std::string drawing;
    };
    // A mix of full-size and small copies; photos 1 and 4 share one drawing.
    for (const Case& c : {Case{"/static/report/1.jpg", "report-car"}, Case{"/static/report/1_s.jpg", "report-car_s"},
                          Case{"/static/report/2.jpg", "report-record"},
                          Case{"/static/report/3_s.jpg", "report-licence_s"},
                          Case{"/static/report/4.jpg", "report-car"}}) {
        SCOPED_TRACE(c.path);
        auto result = client->get(c.path);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
        Pixels served = decodeJpeg(result->body), drawn = readDrawing(c.drawing);
        ASSERT_GT(drawn.width, 0) << "the drawing is missing";
        // The sizes must agree first, since meanDifference walks both pictures by the length of
        // the first.
        ASSERT_EQ(served.width, drawn.width);
        ASSERT_EQ(served.height, drawn.height);
        EXPECT_LT(meanDifference(served, drawn), 6) << "the photo is the drawing, as a JPEG";
    }
    // Each photo is its own picture.
    Pixels car = readDrawing("report-car"), record = readDrawing("report-record"),
           licence = readDrawing("report-licence");
    // A served photo within 6 of two drawings would put those drawings less than 12 apart. A gap
    // above 30 therefore shows that the match above cannot be met by the wrong drawing.
    EXPECT_GT(meanDifference(car, record), 30);
    EXPECT_GT(meanDifference(record, licence), 30);
}

TEST_F(StandInMaintenanceTest, OutcomesGiveAWebReportOrAFailureWithRefund) {
    int64_t before = demoBalance();
    std::string web = createOrder("101", "").data();
    std::string failed = createOrder("101", "").data();
    ASSERT_EQ(call("maintenance/pay", token, {{"orderNo", web}}).code(), 0);
    ASSERT_EQ(call("maintenance/pay", token, {{"orderNo", failed}}).code(), 0);
    // Without an outcome the order moves one stage, from paid (1) to 2. With an outcome it
    // finishes at once, so the failed order below goes straight from 1 to -1.
    EXPECT_TRUE(server->advanceOrder(web));
    EXPECT_EQ(orderRow(web)["status"], 2);
    EXPECT_TRUE(server->advanceOrder(web, OrderOutcome::WebReport));
    EXPECT_TRUE(server->advanceOrder(failed, OrderOutcome::Failed));
    EXPECT_FALSE(server->advanceOrder(web)) << "a finished order does not move";

    StandInJson webRow = orderRow(web);
    EXPECT_EQ(webRow["status"], 4);
    // A web report is marked by a text cjdId, which is the key for fetching it; an order with a
    // native report has null here.
    ASSERT_TRUE(webRow["cjdId"].is_string());
    Answer report = call("maintenance/getCjdReport", token, {{"cjdId", webRow["cjdId"]}});
    ASSERT_EQ(report.code(), 0);
    std::string url = report.data();
    auto page = client->get(url.substr(server->baseURL().size()));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<html>"), std::string::npos);

    EXPECT_EQ(orderRow(failed)["status"], -1);
    // Unlike an order in progress, a failed one does have a detail answer, which carries the
    // reason and time in place of a report.
    Answer failure = call("maintenance/detail", token, {{"orderNo", failed}});
    ASSERT_EQ(failure.code(), 0);
    EXPECT_FALSE(failure.data()["invalidReason"].get<std::string>().empty());
    EXPECT_FALSE(failure.data()["invalidTime"].get<std::string>().empty());
    // Two payments take 6000 and the refund returns 3000, which leaves the balance 3000 lower.
    EXPECT_EQ(demoBalance(), before - 3000) << "the failed query was refunded";
    // Several order numbers go in one comma-separated value. Finished and failed orders can both
    // be deleted, while one in progress is refused.
    EXPECT_EQ(call("maintenance/delete", token, {{"orderNos", web + "," + failed}}).msg(), "删除成功");
    EXPECT_TRUE(orderRow(web).is_null());
}

TEST_F(StandInMaintenanceTest, PaymentIsRefusedWhenTheBalanceIsShort) {
    auto other = login("13900139000", "second2015");
    // Built here instead of with createOrder, because that helper always sends the demo account's
    // token.
    std::string body = multipartBody({{"brandId", "201"}, {"mark", ""}, {"token", other}},
                                     StandInImages::reportPhotoJpeg(1, true));
    Answer created = toAnswer(
        client->post("/api/maintenance/createOrder", body, ("multipart/form-data; boundary=" + kBoundary)));
    ASSERT_EQ(created.code(), 0) << "an order may be created without money; it waits for payment";
    Answer paid = call("maintenance/pay", other, {{"orderNo", created.data()}});
    EXPECT_NE(paid.code(), 0);
    EXPECT_EQ(paid.msg(), "余额不足，请先充值");
    EXPECT_NE(call("maintenance/pay", token, {{"orderNo", created.data()}}).code(), 0)
        << "not the demo's order";
}

TEST_F(StandInMaintenanceTest, HistorySplitsNothingButFiltersByKeyword) {
    Answer all = call("maintenance/history", token);
    ASSERT_EQ(all.code(), 0);
    std::set<int> states;
    for (auto& row : all.data()["list"]) {
        for (const char* key : {"brandId", "orderId", "cjdId", "orderNo", "money", "queryTime", "status",
                                "brandName", "mark", "queryMark"})
            EXPECT_TRUE(row.contains(key)) << key;
        states.insert(row["status"].get<int>());
    }
    // The set folds repeated states together, so this asks for at least one order in each of the
    // four and none in another, such as paid (1).
    EXPECT_EQ(states, (std::set<int>{-1, 0, 2, 4}));
    Answer filtered = call("maintenance/history", token, {{"mark", "宝马"}});
    ASSERT_EQ(filtered.data()["list"].size(), 1u);
    EXPECT_EQ(filtered.data()["list"][0]["cjdId"], "CJD5F3A9C1E");
}

TEST_F(StandInMaintenanceTest, AnAccountKeepsTheLatestTenPhotosAndADeletedOrderNone) {
    std::vector<std::string> orders;
    // Eleven uploads are one more than the account keeps, so only the photo of order 0 is dropped
    // and those of 1 to 10 remain.
    for (int i = 0; i < 11; ++i) {
        Answer created = createOrder("101", "车" + std::to_string(i));
        ASSERT_EQ(created.code(), 0) << created.body;
        orders.push_back(created.data());
    }
    EXPECT_FALSE(server->application().uploadedPhoto(orders[0]));
    for (size_t i = 1; i < orders.size(); ++i)
        EXPECT_TRUE(server->application().uploadedPhoto(orders[i])) << i;
    // The order itself stays.
    EXPECT_FALSE(orderRow(orders[0]).is_null());

    // Order 5 is among the ten that still have a photo, so its loss can come only from the
    // deletion. Its neighbour shows that no other photo went with it.
    ASSERT_EQ(call("maintenance/delete", token, {{"orderNos", orders[5]}}).code(), 0);
    EXPECT_FALSE(server->application().uploadedPhoto(orders[5]));
    EXPECT_TRUE(server->application().uploadedPhoto(orders[6]));
}
