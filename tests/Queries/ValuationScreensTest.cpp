// The valuation road: the form's checks and its mileage cases, the region picker with
// its municipalities, the month picker's bounds and its toolbar, and a valuation over
// real HTTP that lands in the valuation history.
#include "Api/RQCarBrand.h"
#include "Api/RQProvsCity.h"
#include "Api/RQValuationSearch.h"
#include "Platform/UI/UIDatePicker.h"
#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UIToolbar.h"
#include "Queries/CarBrandVC.h"
#include "Queries/CustomIndexTable.h"
#include "Queries/MaintenanceListVC.h"
#include "Queries/SelectDriveZoneVC.h"
#include "Queries/ValuationHistoryCell.h"
#include "Queries/ValuationVC.h"
#include "Util/NSDate+DateStringIO.h"
#include "tests/Queries/QueryScreenTest.h"

namespace {

// A model row as the car picker's last level hands it over.
std::shared_ptr<RQCarBrand> model(const std::string& id, const std::string& name, const std::string& year) {
    // The fields are wrapped in Value, the type they have in the row class. The year matters most
    // here, since the form takes the month picker's lower bound from it.
    auto row = std::make_shared<RQCarBrand>();
    row->Id = Value(id);
    row->name = Value(name);
    row->year = Value(year);
    return row;
}

std::shared_ptr<RQProvsCity> region(const std::string& id, const std::string& name) {
    auto row = std::make_shared<RQProvsCity>();
    row->Id = Value(id);
    row->name = Value(name);
    return row;
}

// Dereferences the parsed result without a check, so the text must match the full pattern, time
// included.
Date dateOf(const std::string& text) {
    return *DateStringIO::dateFromFormatedString(text, "yyyy-MM-dd HH:mm:ss");
}

} // namespace

class ValuationScreensTest : public QueryScreenTest {
  protected:
    // Taps the picker's row named `name`.
    bool tapRegion(const std::shared_ptr<SelectDriveZoneVC>& picker, const std::string& name) {
        // A row's index in dataSource is also its row in section 0. The name must match exactly;
        // false means that no row has it, and nothing is tapped.
        for (size_t i = 0; i < picker->dataSource.size(); ++i)
            if (picker->dataSource[i]->name.str() == name)
                return driver.selectRow(picker->table.lock(),
                                        NSIndexPath::indexPathForRow(static_cast<int>(i), 0));
        return false;
    }

    // Taps the car picker's row named `name`.
    bool tapCar(const std::shared_ptr<CarBrandVC>& picker, const std::string& name) {
        // The car list is grouped, so a row needs its section as well. The real table sits inside
        // the index table, hence the two locks. The first match wins if a name occurs twice.
        for (size_t section = 0; section < picker->dataSource.size(); ++section)
            for (size_t row = 0; row < picker->dataSource[section].size(); ++row)
                if (picker->dataSource[section][row]->name.str() == name)
                    return driver.selectRow(picker->tableView.lock()->tableView.lock(),
                                            NSIndexPath::indexPathForRow(int(row), int(section)));
        return false;
    }

};

TEST(ValuationFormChecks, TheChecksRunInOrderAndTheMileageMustBeAPlainNumberUpTo100) {
    const std::string mileageMessage = "请输入正确的行驶里程,里程单位为【万公里】";
    // With everything missing only the first check speaks: model, then region, then month, then
    // mileage. The third call passes a good mileage so that only the month is at fault.
    EXPECT_EQ(ValuationVC::validationMessage(false, false, "", ""), "请选择车型品牌");
    EXPECT_EQ(ValuationVC::validationMessage(true, false, "", ""), "请选择行驶区域");
    EXPECT_EQ(ValuationVC::validationMessage(true, true, "", "5"), "请选择上牌时间");
    struct Case {
        std::string mileage;
        std::optional<std::string> message;
    };
    // No message means accepted. Both ends, 0 and 100, are allowed, and a trailing point as in
    // "5." passes, but a lone point has no digit. "4e1" is refused although a general number
    // parser would read it as 40.
    std::vector<Case> cases = {
        {"", "请输入行驶里程！"}, {"abc", mileageMessage},  {"-5", mileageMessage},  {"0", std::nullopt},
        {".", mileageMessage},    {"1.2.", mileageMessage}, {"0.5", std::nullopt},   {"100", std::nullopt},
        {"101", mileageMessage},  {"5.", std::nullopt},     {"4e1", mileageMessage},  {"0.0", std::nullopt},
        {"100.5", mileageMessage},
    };
    for (auto& c : cases)
        EXPECT_EQ(ValuationVC::validationMessage(true, true, "2014-05", c.mileage), c.message) << c.mileage;
}

TEST_F(ValuationScreensTest, TheMileageFieldKeepsThreeCharactersAndTheFormChecksWhatIsLeft) {
    auto form = pushNew<ValuationVC>();
    auto mile = form->mileF.lock();
    // The field stops at three characters, so the fourth one typed is dropped and "100" remains,
    // which is still within the range.
    driver.typeText(mile, "1000");
    EXPECT_EQ(mile->text(), "100");
    // Calls the form's picker callbacks directly, which skips the picker screens and their
    // requests.
    form->selectedCarBrand(model("4101", "2012款 1.6L 自动舒适型", "2012"));
    form->selectedZone(region("501", "广州"));
    settle();
    // Set after the model, because choosing a model empties the month.
    form->timeF.lock()->setText("2014-05");
    driver.pressReturn();
    EXPECT_FALSE(ValuationVC::validationMessage(true, true, "2014-05", mile->text()));

    // "101" refused on the form, nothing sent.
    driver.clearText(mile);
    // Three characters fit the field, so its length limit can't stop 101; the refusal has to come
    // from the form's check.
    driver.typeText(mile, "101");
    driver.pressReturn();
    EXPECT_TRUE(driver.tapOutlet("valuationButton"));
    EXPECT_TRUE(shows("请输入正确的行驶里程,里程单位为【万公里】"));
    // No recorded request for the path proves that the check stopped the form before sending.
    EXPECT_FALSE(server->lastReceived("valuation/search"));
}

TEST_F(ValuationScreensTest, TheMonthPickerIsBoundedByTheModelYearAndThePresent) {
    Date now = dateOf("2015-06-15 10:00:00");
    // The clock must be fixed before the form is made, as the form sets the picker's upper bound
    // from it. The lambda keeps its own copy of the date, so it doesn't depend on this function's
    // locals.
    Date::setNowProvider([now] { return now.timeIntervalSince1970(); });
    auto form = pushNew<ValuationVC>();
    auto picker = form->datePicker;
    // 2222 seconds after 10:00:00 is 10:37:02 on the same day, so the latest month that can be
    // picked is still 2015-06.
    EXPECT_EQ(picker->maximumDate(), now.addingTimeInterval(2222));

    struct Case {
        const char* year;
        int spinYears;
        int spinMonths;
        const char* shown;
    };
    // Each case starts on 10 March of the model year. 2013 less five years is 2008-03, before the
    // minimum, so it is held at 2013-01. 2012 plus ten is 2022-03, after the maximum, so it is
    // held at 2015-06.
    std::vector<Case> cases = {
        {"2013", -5, 0, "2013-01"}, // before the model year: held at its January
        {"2013", -1, -12, "2013-01"},
        {"2012", +10, 0, "2015-06"}, // after the present: held at this month
        {"2014", 0, +1, nullptr},    // within the bounds: one month on
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.year);
        form->selectedCarBrand(model("1101", "2013款", c.year));
        settle();
        // Parsing the year alone gives the first of January, which is why the lower bound shows as
        // month 01.
        EXPECT_EQ(picker->minimumDate(), DateStringIO::dateFromFormatedString(c.year, "yyyy"));
        EXPECT_EQ(form->timeF.lock()->text(), ""); // a new model asks for the month again
        // Set only after the model is chosen, so the starting date is placed within that model's
        // bounds.
        picker->setDate(dateOf(std::string(c.year) + "-03-10 12:00:00"));
        EXPECT_TRUE(driver.tapOutlet("timeF") || form->timeF.lock()->isFirstResponder());
        if (c.spinYears)
            driver.spinDatePicker(picker, UIDatePickerComponent::Year, c.spinYears);
        if (c.spinMonths)
            driver.spinDatePicker(picker, UIDatePickerComponent::Month, c.spinMonths);
        // A null expectation stands for the unbounded case: March plus one month is "-04" of the
        // same year.
        std::string expected = c.shown ? c.shown : std::string(c.year) + "-04";
        EXPECT_EQ(form->timeF.lock()->text(), expected);
        EXPECT_TRUE(driver.tapText("确定"));
        // The toolbar's button must close the picker, or the next round would start with the field
        // still being edited.
        EXPECT_FALSE(form->timeF.lock()->isFirstResponder());
    }

    // "确定" on an empty month fills in the present month.
    form->timeF.lock()->setText("");
    form->registrationTimeSelect(nullptr);
    EXPECT_TRUE(UIKeyboard::shared().isVisible());
    // The picker on show must be the form's own object, since the bounds were set on that one.
    EXPECT_EQ(driver.viewOfClass<UIDatePicker>(), picker);
    auto bar = driver.viewOfClass<UIToolbar>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->frame().size.height, 44);
    EXPECT_EQ(bar->frame().size.width, 320);
    screenshot("valuation-date-picker");
    EXPECT_TRUE(driver.tapText("确定"));
    // The picker wasn't turned since the field was emptied, so the month comes from confirming
    // alone, with the clock fixed in June 2015.
    EXPECT_EQ(form->timeF.lock()->text(), "2015-06");
}

TEST_F(ValuationScreensTest, TheValuationRoadRunsThroughBothPickersToTheNewRowInTheHistory) {
    auto form = pushNew<ValuationVC>();
    EXPECT_EQ(form->title(), "查估价");
    EXPECT_TRUE(driver.tapOutlet("valuationButton"));
    EXPECT_TRUE(shows("请选择车型品牌"));
    settle();
    screenshot("valuation-form-empty");

    // The model through the car picker: make, series, model.
    EXPECT_TRUE(driver.tapOutlet("brandRow"));
    // Every level of the car picker is the same class, so only the title tells them apart. Each
    // choice pushes the next level, and the last one returns to the form.
    for (auto [title, name] :
         {std::pair{"选择厂牌", "大众"}, {"选择车型品牌", "速腾"}, {"选择车型", "2012款 1.6L 自动舒适型"}}) {
        auto level = waitForTop<CarBrandVC>();
        ASSERT_TRUE(level);
        EXPECT_EQ(level->title(), title);
        // The level appears before its rows do; looking for a name sooner would find an empty
        // list.
        EXPECT_TRUE(waitFor([&] { return !level->dataSource.empty(); }));
        settle();
        // The pair holds plain character pointers, so a std::string is made to compare text rather
        // than addresses.
        if (std::string(title) == "选择车型")
            screenshot("valuation-car-models");
        ASSERT_TRUE(tapCar(level, name)) << name;
        settle();
    }
    // The same form object is on top and the stack is back to two screens, so all three picker
    // levels were removed at once.
    EXPECT_EQ(topAs<ValuationVC>(), form);
    EXPECT_EQ(driver.navigationStack().size(), 2u);
    EXPECT_EQ(form->brandL.lock()->text(), "2012款 1.6L 自动舒适型");
    EXPECT_EQ(form->datePicker->minimumDate(), DateStringIO::dateFromFormatedString("2012", "yyyy"));

    // A municipality is final at the province level.
    EXPECT_TRUE(driver.tapOutlet("zoneRow"));
    auto provinces = waitForTop<SelectDriveZoneVC>();
    ASSERT_TRUE(provinces);
    EXPECT_EQ(provinces->title(), "选择省份");
    EXPECT_TRUE(waitFor([&] { return !provinces->dataSource.empty(); }));
    settle();
    screenshot("valuation-region-provinces");
    // Beijing has no city level to go through: the province row itself becomes the zone, id
    // included.
    ASSERT_TRUE(tapRegion(provinces, "北京"));
    settle();
    EXPECT_EQ(topAs<ValuationVC>(), form);
    EXPECT_EQ(form->zoneL.lock()->text(), "北京");
    EXPECT_EQ(form->zone->Id.str(), "1");

    // Any other province opens its cities; a city climbs back to the form.
    EXPECT_TRUE(driver.tapOutlet("zoneRow"));
    provinces = waitForTop<SelectDriveZoneVC>();
    EXPECT_TRUE(waitFor([&] { return !provinces->dataSource.empty(); }));
    settle();
    ASSERT_TRUE(tapRegion(provinces, "广东"));
    auto cities = waitForTop<SelectDriveZoneVC>();
    // Provinces and cities share one class, so the pointers are compared to make sure that a
    // second screen was opened.
    ASSERT_NE(cities, provinces);
    EXPECT_EQ(cities->title(), "选择城市");
    EXPECT_TRUE(waitFor([&] { return !cities->dataSource.empty(); }));
    settle();
    screenshot("valuation-region-cities");
    ASSERT_TRUE(tapRegion(cities, "广州"));
    settle();
    EXPECT_EQ(topAs<ValuationVC>(), form);
    EXPECT_EQ(driver.navigationStack().size(), 2u);
    // The second choice replaces Beijing from the first round.
    EXPECT_EQ(form->zoneL.lock()->text(), "广州");

    // The month from the picker, then the mileage.
    EXPECT_TRUE(driver.tapOutlet("timeF"));
    driver.spinDatePicker(form->datePicker, UIDatePickerComponent::Year, -1);
    // The month isn't fixed in this test, so the shown text is kept and later compared with what
    // the server received. Seven characters fit the form yyyy-MM.
    std::string month = form->timeF.lock()->text();
    EXPECT_EQ(month.size(), 7u);
    EXPECT_TRUE(driver.tapText("确定"));
    driver.typeText(form->mileF.lock(), "1000"); // cut to 100, the largest mileage taken
    driver.pressReturn();
    screenshot("valuation-form");

    EXPECT_TRUE(driver.tapOutlet("valuationButton"));
    auto history = waitForTop<MaintenanceListVC>();
    ASSERT_TRUE(history);
    auto sent = server->lastReceived("valuation/search");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("mile"), "100");
    // The region and model travel as ids, not as the names shown on the form.
    EXPECT_EQ(sent->field("zone"), "501");
    EXPECT_EQ(sent->field("modelId"), "4101");
    EXPECT_EQ(sent->field("regDate"), month);
    EXPECT_EQ(history->historyType, 2);
    // The answer is handed to the history screen as passObject. The price is only required to be
    // positive, so the test doesn't depend on the server's pricing.
    ASSERT_TRUE(history->passObject);
    EXPECT_EQ(history->passObject->cityName.str(), "广州");
    EXPECT_GT(history->passObject->price, 0);
    // The list shows the new valuation in its own row.
    auto rows = driver.viewsOfClass<ValuationHistoryCell>();
    ASSERT_EQ(rows.size(), 1u);
    // The mileage was sent as "100" but is shown with one decimal.
    EXPECT_EQ(rows[0]->cityNameMileageL.lock()->text(), "广州      100.0万公里");
    settle();
    screenshot("valuation-history");

    // Underneath, the form is empty again and asks from the first check.
    EXPECT_EQ(form->brandL.lock()->text(), ValuationVC::BrandPrompt);
    EXPECT_EQ(form->zoneL.lock()->text(), ValuationVC::ZonePrompt);
    EXPECT_EQ(form->mileF.lock()->text(), "");
    // The stored choices must be cleared along with the labels, or the form could show its prompts
    // and still send the old model and region.
    EXPECT_FALSE(form->carBrand);
    EXPECT_FALSE(form->zone);
}

TEST_F(ValuationScreensTest, AFailedRegionLoadKeepsItsMessageAndLeavesTheListEmpty) {
    // Destroying the server before the screen opens makes its very first load fail.
    server.reset(); // nothing answers any more
    auto provinces = pushNew<SelectDriveZoneVC>();
    EXPECT_TRUE(waitFor([&] { return shows("网络不稳定，请稍候再试"); }));
    driver.runPending();
    // Asked again after the pending work has run, because taking down the loading overlay must not
    // take the error message with it.
    EXPECT_TRUE(shows("网络不稳定，请稍候再试"));
    for (auto& overlay : HUDView::liveOverlays())
        EXPECT_FALSE(overlay->spinner()) << "the loading overlay is still up";
    EXPECT_TRUE(provinces->dataSource.empty());
}
