// The insurance and valuation rows of the history list: their texts, their heights,
// the edit-mode slide and the selection mark kept in the record; and the camera picker
// that reports through blocks.
#include "Api/RQInsuranceHistory.h"
#include "Api/RQValuationSearch.h"
#include "Platform/Graphics/NSAttributedString.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIViewRenderer.h"
#include "Queries/InsuranceHistoryCell.h"
#include "Queries/OVCameraController.h"
#include "Queries/RecordCellLayout.h"
#include "Queries/ValuationHistoryCell.h"
#include "Util/OVBaseViewController.h"
#include "Util/UIView+Orvel.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Returns the PNG path for a name, in a screenshots folder beside the directory that holds the
// test program: a program at build/tests/run writes to build/screenshots. Going by the program's
// own location makes the result independent of the working directory.
std::filesystem::path screenshotPath(const std::string& name) {
    auto folder = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "screenshots";
    // Does nothing when the folder already exists, so each caller can go through here without
    // checking.
    std::filesystem::create_directories(folder);
    return folder / (name + ".png");
}

// Builds a new record on each call, so a selection mark set on one does not show up in another.
// The values are raw, without the captions and units that the row is expected to add.
std::shared_ptr<RQInsuranceHistory> insuranceRecord() {
    auto record = std::make_shared<RQInsuranceHistory>();
    record->companyName = Value("中国人民财产保险股份有限公司");
    record->accidentNum = Value("2");
    record->createTime = Value("2015-03-11 20:12:00");
    record->carNo = Value("京A12345");
    record->mark = Value("朋友的车");
    record->identification = Value("110101198001011234");
    return record;
}

// dealerBuyPrice and price are both 12.5 on purpose: the row prints the first in the short form
// and the second with two decimals. The prices are exactly representable as floats, so rounding
// plays no part in this record.
std::shared_ptr<RQValuationSearch> valuationRecord() {
    auto record = std::make_shared<RQValuationSearch>();
    record->createTime = Value("2015-03-14 10:05:00");
    record->title = Value("速腾 2012款 1.6L 自动舒适型");
    record->cityName = Value("广州");
    record->mileage = Value("6");
    record->regDate = Value("2014-05");
    record->dealerBuyPrice = 12.5f;
    record->goodPrice = 13.0f;
    record->dealerPrice = 14.25f;
    record->price = 12.5f;
    return record;
}

// The row as the list shows it: its interface file, the list's width and the row height.
template <class Cell> std::shared_ptr<Cell> loadRow(CGFloat height) {
    auto cell = Orvel::loadFromNib<Cell>();
    // The width follows the main screen, so the screen size in force when the row is loaded
    // decides its layout.
    cell->setFrame(CGRectMake(0, 0, UIScreen::mainScreen()->bounds().size.width, height));
    return cell;
}

} // namespace

// Checks that each raw value appears behind its caption, then that the row height scales with the
// screen width.
TEST(RecordRowsTest, AnInsuranceRowShowsItsRecordBehindItsCaptions) {
    UITestDriver driver(UITestDriver::Options{false});
    auto cell = loadRow<InsuranceHistoryCell>(153);
    ASSERT_TRUE(cell);
    cell->setObject(insuranceRecord());
    // Layout is forced before the constraints are read and the row is drawn, as no run loop pass
    // happens in between.
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->nameL.lock()->text(), "中国人民财产保险股份有限公司");
    EXPECT_EQ(cell->accidentNumL.lock()->text(), "出险2次");
    EXPECT_EQ(cell->timeL.lock()->text(), "时间：2015-03-11 20:12:00");
    EXPECT_EQ(cell->carNoL.lock()->text(), "车牌：京A12345");
    EXPECT_EQ(cell->markL.lock()->text(), "备注：朋友的车");
    EXPECT_EQ(cell->identificationL.lock()->text(), "证件：110101198001011234");
    EXPECT_EQ(cell->headerHeightConstraint->constant(), 40);
    EXPECT_EQ(cell->timeLHeightConstraint->constant(), 27);
    EXPECT_EQ(cell->arrowHeightConstraint->constant(), 17);
    ASSERT_TRUE(
        UIViewRenderer::writePNG(UIViewRenderer::renderView(cell, 2), screenshotPath("insurance-row")));

    // The width is changed only after the row has been checked and drawn. The factor is 375 / 320
    // = 1.171875, so 153 becomes 179.296875 and 200 becomes 234.375. Passing null shows that the
    // height does not depend on the record.
    UIScreen::mainScreen()->setSize(CGSize{375, 667});
    EXPECT_DOUBLE_EQ(InsuranceHistoryCell::calulateHeightWithtObject(nullptr), 179.296875);
    EXPECT_DOUBLE_EQ(ValuationHistoryCell::calulateHeightWithtObject(nullptr), 200 * 1.171875);
}

// Covers the full record, then the two price formats on their own, and last the same row with
// values missing.
TEST(RecordRowsTest, AValuationRowPrintsItsPricesMileageAndMonth) {
    UITestDriver driver(UITestDriver::Options{false});
    auto cell = loadRow<ValuationHistoryCell>(200);
    ASSERT_TRUE(cell);
    auto record = valuationRecord();
    cell->setObject(record);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->createTimeL.lock()->text(), "2015-03-14 10:05:00");
    // The mileage "6" is stored as text and printed with one decimal, six spaces after the city.
    EXPECT_EQ(cell->cityNameMileageL.lock()->text(), "广州      6.0万公里");
    EXPECT_EQ(cell->regDateL.lock()->text(), "2014 年 05 月  上牌");
    EXPECT_EQ(cell->dealerBuyPriceL.lock()->text(), "12.5万");
    EXPECT_EQ(cell->goodPriceL.lock()->text(), "13.00万");
    EXPECT_EQ(cell->dealerPriceL.lock()->text(), "14.25万");
    EXPECT_EQ(cell->priceL.lock()->text(), "12.50万");
    auto price = cell->priceL.lock()->attributedText();
    ASSERT_TRUE(price);
    // The last character is the unit, set in a smaller font than the digits, which keep the
    // label's own font. The attributed text must exist before its length is used to find that
    // character.
    EXPECT_EQ(price->attributesAtIndex(price->length() - 1).font, UIFont::systemFontOfSize(13));
    EXPECT_EQ(price->attributesAtIndex(0).font, cell->priceL.lock()->font());
    EXPECT_EQ(cell->iconWidthConstraint->constant(), 82);
    EXPECT_EQ(cell->headerHeightConstraint->constant(), 35);
    ASSERT_TRUE(
        UIViewRenderer::writePNG(UIViewRenderer::renderView(cell, 2), screenshotPath("valuation-row")));

    struct Case {
        float price;
        const char* shortText;
        const char* twoDecimals;
    };
    // The short form drops trailing zeros, 8 giving "8万", and must not show float noise: 123.456f
    // is really about 123.4560013. The other form rounds to two places, so 123.456 becomes 123.46.
    for (auto c : {Case{8, "8万", "8.00万"}, Case{12.5f, "12.5万", "12.50万"},
                   Case{123.456f, "123.456万", "123.46万"}}) {
        EXPECT_EQ(ValuationHistoryCell::shortPriceText(c.price), c.shortText);
        EXPECT_EQ(ValuationHistoryCell::twoDecimalPriceText(c.price), c.twoDecimals);
    }
    // A missing mileage shows 0.0; a missing month nothing.
    record->mileage = Value();
    record->regDate = Value();
    // The row already holds this record, yet setting it again has to rebuild the texts, because
    // changing the record alone does not update the labels.
    cell->setObject(record);
    EXPECT_EQ(cell->cityNameMileageL.lock()->text(), "广州      0.0万公里");
    EXPECT_EQ(cell->regDateL.lock()->text(), "");
}

// Both row classes go through the same checks: at rest, in edit mode and while tapped. The
// insurance row is then given another record and taken out of edit mode.
TEST(RecordRowsTest, EditModeSlidesTheContentAndTheMarkLivesInTheRecord) {
    UITestDriver driver;
    auto screen = OVBaseViewController::make<OVBaseViewController>();
    driver.showRootViewController(screen);
    auto insurance = loadRow<InsuranceHistoryCell>(153);
    auto valuation = loadRow<ValuationHistoryCell>(200);
    // Starts at 160, below the insurance row that ends at 153, so a tap on one button cannot land
    // on the other row.
    valuation->setFrame(CGRectMake(0, 160, 320, 200));
    screen->view()->addSubview(insurance);
    screen->view()->addSubview(valuation);
    auto insuranceRecordShown = insuranceRecord();
    // Set before the record is handed over, so the button has to pick up a mark that is already
    // there.
    insuranceRecordShown->isSelected = true;
    insurance->setObject(insuranceRecordShown);
    valuation->setObject(valuationRecord());

    // Gives the two cell classes a common shape for the loops. mark points into the record itself,
    // so the record must outlive the rows: the local variable keeps the insurance record alive,
    // and the valuation cell's object keeps the other.
    struct Row {
        std::shared_ptr<UITableViewCell> cell;
        std::shared_ptr<UIButton> button;
        std::shared_ptr<NSLayoutConstraint> leading;
        std::shared_ptr<UIView> wrap;
        bool* mark;
    };
    std::vector<Row> rows = {
        {insurance, insurance->selectBtn.lock(), insurance->wrapLeadingConstraints,
         insurance->wrapView.lock(), &insuranceRecordShown->isSelected},
        {valuation, valuation->selectBtn.lock(), valuation->wrapLeadingConstraints,
         valuation->wrapView.lock(), &valuation->object->isSelected},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.cell->className());
        row.cell->layoutIfNeeded();
        // At rest the button is hidden and the content starts 8 points left of the row's edge.
        EXPECT_TRUE(row.button->isHidden());
        EXPECT_EQ(row.leading->constant(), RecordCellLayout::RestingLeading);
        EXPECT_EQ(row.wrap->frame().origin.x, -8);
        EXPECT_EQ(row.button->isSelected(), *row.mark);
    }
    insurance->editorEnable = true;
    valuation->setEditorEnable(true);
    for (auto& row : rows) {
        SCOPED_TRACE(row.cell->className());
        // Edit mode takes effect during layout, so a new pass is requested explicitly; without it
        // layoutIfNeeded could find nothing to do.
        row.cell->setNeedsLayout();
        row.cell->layoutIfNeeded();
        EXPECT_FALSE(row.button->isHidden());
        EXPECT_EQ(row.button->frame().size.height, row.cell->frame().size.height);
        // The content moves right by exactly the button's width, from -8 to that width, so the
        // button fits in the space opened on the left.
        EXPECT_EQ(row.leading->constant(), row.button->frame().size.width);
        EXPECT_EQ(row.wrap->frame().origin.x, row.button->frame().size.width);
        // A tap flips the button and the record's mark together, twice.
        bool before = *row.mark;
        EXPECT_TRUE(driver.tap(row.button));
        // The mark is read through the record and the next check through the button, so a tap that
        // changed just one of them would fail.
        EXPECT_EQ(*row.mark, !before);
        EXPECT_EQ(row.button->isSelected(), !before);
        EXPECT_TRUE(driver.tap(row.button));
        EXPECT_EQ(*row.mark, before);
    }
    // A reused row shows the next record's mark.
    auto other = insuranceRecord();
    insurance->setObject(other);
    // Two taps have left the previous record marked, so an unselected button proves that the mark
    // came from the new record.
    EXPECT_FALSE(insurance->selectBtn.lock()->isSelected());
    // Leaving edit mode slides back and hides the button.
    insurance->editorEnable = false;
    insurance->setNeedsLayout();
    insurance->layoutIfNeeded();
    EXPECT_TRUE(insurance->selectBtn.lock()->isHidden());
    EXPECT_EQ(insurance->wrapLeadingConstraints->constant(), -8);
}

// Runs the picker through its outcomes: a pick with and without editing, a pick with no completion
// block set, and a cancel.
TEST(CameraControllerTest, ThePickReachesTheCompletionAndACancelTheCancelBlock) {
    UITestDriver driver;
    auto screen = OVBaseViewController::make<OVBaseViewController>();
    driver.showRootViewController(screen);
    // Makes blank square images; two sizes give two separate objects, which the later comparison
    // tells apart by pointer.
    auto picture = [](CGFloat side) {
        return UIImage::imageWithSurface(
            UIViewRenderer::renderView(UIView::create(CGRectMake(0, 0, side, side)), 1));
    };
    auto original = picture(4), edited = picture(2);

    // With editing allowed the edited image is handed on, else the original.
    for (bool editing : {true, false}) {
        auto camera = OVCameraController::create();
        camera->setAllowsEditing(editing);
        std::shared_ptr<UIImage> picked;
        int cancels = 0;
        // The blocks capture this round's locals by reference, so the pick and the dismissal have
        // to finish before the round ends.
        camera->completionBlock = [&](const std::shared_ptr<UIImage>& image) { picked = image; };
        camera->cancelBlock = [&] { ++cancels; };
        camera->presentTo(screen);
        driver.advance(1);
        ASSERT_EQ(driver.shownImagePicker(), camera);
        // Both images are supplied in both rounds, so the choice can come only from the editing
        // setting: with editing off, the edited image must be ignored even though it is there.
        camera->didFinishPickingMediaWithInfo(*camera, {{UIImagePickerControllerOriginalImage, original},
                                                        {UIImagePickerControllerEditedImage, edited}});
        driver.advance(1);
        EXPECT_EQ(picked, editing ? edited : original);
        EXPECT_EQ(cancels, 0);
        EXPECT_FALSE(driver.shownImagePicker());
    }

    // Without a completion block a pick from the library only dismisses; the picker's
    // cancel button tells the cancel block after the picker has gone.
    auto camera = OVCameraController::create();
    int cancels = 0;
    camera->cancelBlock = [&] { ++cancels; };
    camera->presentTo(screen);
    driver.advance(1);
    camera->finishPicking(original);
    driver.advance(1);
    EXPECT_FALSE(driver.shownImagePicker());
    EXPECT_EQ(cancels, 0);
    // The same controller is presented again after its dismissal, with the cancel block still in
    // place.
    camera->presentTo(screen);
    driver.advance(1);
    EXPECT_TRUE(driver.cancelImagePicker());
    // The cancel block runs once the dismissal has finished, so the count is read only after time
    // has been advanced.
    driver.advance(1);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(driver.shownImagePicker());
}
