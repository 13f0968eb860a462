// The maintenance order row: what it shows for each state, its heights and edit mode.
#include "Queries/MaintenanceHistoryCell.h"
#include "Api/RQMaintenanceHistory.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/NSLayoutConstraint.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIDevice.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Util/UIView+Orvel.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

// Builds an order in a given state. mark feeds the cell's note line and queryMark the extra info
// line that makes the row taller. canDelete holds for -1, 0 and 4, so orders in states 1, 2 and 3
// cannot be selected in edit mode.
std::shared_ptr<RQMaintenanceHistory> order(int32_t status, std::string queryMark = {}) {
    auto record = std::make_shared<RQMaintenanceHistory>();
    record->status = status;
    record->queryTime = Value("2015-03-18 16:00:00");
    record->brandName = Value("一汽丰田");
    record->mark = Value("卡罗拉");
    record->money = 30;
    record->queryMark = Value(queryMark);
    record->canDelete = status == -1 || status == 4 || status == 0;
    return record;
}

class MaintenanceHistoryCellTest : public ::testing::Test {
  protected:
    // Loads the real nib, so outlets and constraints are those of the app. 117 is the height of a
    // row without the info line.
    std::shared_ptr<MaintenanceHistoryCell> makeCell() {
        auto cell = Orvel::loadFromNib<MaintenanceHistoryCell>("MaintenanceHistoryCell");
        cell->setFrame(CGRectMake(0, 0, 320, 117));
        return cell;
    }
    UITestDriver driver;
};

} // namespace

TEST_F(MaintenanceHistoryCellTest, ButtonsTextsAndColoursFollowTheState) {
    struct Case {
        int32_t status;
        bool pay, arrow;
        const char* state;
        const char* image;
        UIColor colour;
    };
    // Payment is offered in state 0 alone, and the arrow marks the finished states 4 and -1.
    // States 1 and 3 look alike. A fresh cell for each case keeps one state's look from helping
    // the next.
    for (const Case& c : {Case{0, true, false, "待付款", "icon_state_ing", UIColor::redColor()},
                          Case{1, false, false, "查询中", "icon_state_ing", UIColor::redColor()},
                          Case{3, false, false, "查询中", "icon_state_ing", UIColor::redColor()},
                          Case{4, false, true, "查询成功", "icon_state_ok", UIColor::greenColor()},
                          Case{-1, false, true, "查询失败", "icon_state_err", UIColor::lightGrayColor()}}) {
        auto cell = makeCell();
        cell->setObject(order(c.status));
        EXPECT_EQ(cell->payBtn.lock()->isHidden(), !c.pay) << c.status;
        EXPECT_EQ(cell->arrow.lock()->isHidden(), !c.arrow) << c.status;
        EXPECT_EQ(cell->statusL.lock()->text(), c.state);
        EXPECT_EQ(cell->statusL.lock()->textColor(), c.colour) << c.status;
        EXPECT_EQ(cell->imageV.lock()->image(), UIImage::imageNamed(c.image)) << c.status;
    }
    auto cell = makeCell();
    cell->setObject(order(0));
    EXPECT_EQ(cell->accountL.lock()->text(), "合计：¥30.00");
    EXPECT_EQ(cell->carL.lock()->text(), "车型：一汽丰田");
    EXPECT_EQ(cell->noteL.lock()->text(), "备注：卡罗拉");
    EXPECT_EQ(cell->timeL.lock()->text(), "2015-03-18 16:00:00");
}

TEST_F(MaintenanceHistoryCellTest, ANoteMakesTheRowTallerAndShowsItsLine) {
    auto withNote = order(-1, "查询失败，费用已退回");
    auto without = order(4);
    // 140 is 117 plus the 23 of the info line. The static height and the constraint checked below
    // have to agree, or the line would be cut or leave a gap.
    EXPECT_EQ(MaintenanceHistoryCell::calulateHeightWithtObject(*withNote), 140);
    EXPECT_EQ(MaintenanceHistoryCell::calulateHeightWithtObject(*without), 117);

    auto cell = makeCell();
    cell->setObject(withNote);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->infoLHeightConstraint.lock()->constant(), 23);
    EXPECT_EQ(cell->infoL.lock()->text(), "查询失败，费用已退回");
    // The same cell takes a second order, as happens when a table reuses cells. The constraint
    // must return to 0, or the empty line would keep its space.
    cell->setObject(without);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->infoLHeightConstraint.lock()->constant(), 0);
    EXPECT_EQ(cell->infoL.lock()->frame().size.height, 0);
}

TEST_F(MaintenanceHistoryCellTest, EditModeShowsTheSelectionOnDeletableOrdersAndSlidesBack) {
    // The resting position depends on the system version, so it is fixed here; 8.1 leads to the -8
    // expected after editing ends.
    UIDevice::currentDevice()->setSystemVersion("8.1");
    auto cell = makeCell();
    cell->editorEnable = true;
    auto record = order(4);
    cell->setObject(record);
    cell->layoutIfNeeded();
    auto select = cell->selectBtn.lock();
    EXPECT_FALSE(select->isHidden());
    // The content moves right by exactly the width of the selection button, which makes room for
    // it without overlap.
    EXPECT_EQ(cell->wrapLeadingConstraints.lock()->constant(), select->frame().size.width);
    EXPECT_EQ(select->frame().size.height, 117);

    // Each tap flips isSelected on the record itself, not on the cell, so the selection survives
    // when the cell is reused for another row.
    select->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(record->isSelected);
    select->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_FALSE(record->isSelected) << "twice leaves it unselected";

    cell->editorEnable = false;
    // The new mode is applied during layout, so a pass has to be requested; layoutIfNeeded does
    // nothing when no layout is pending.
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_TRUE(select->isHidden());
    EXPECT_EQ(cell->wrapLeadingConstraints.lock()->constant(), -8);

    auto inProgress = makeCell();
    inProgress->editorEnable = true;
    inProgress->setObject(order(2));
    inProgress->layoutIfNeeded();
    EXPECT_TRUE(inProgress->selectBtn.lock()->isHidden()) << "orders in progress cannot be deleted";

    // "10.0" has to be treated as later than "8.1", although it sorts before it as text, so
    // versions need comparing by number.
    EXPECT_EQ(MaintenanceHistoryCell::restingLeading("7.1"), 0);
    EXPECT_EQ(MaintenanceHistoryCell::restingLeading("10.0"), -8);
    // The device object is shared, so the override is removed for the tests that follow.
    UIDevice::currentDevice()->setSystemVersion(std::nullopt);
}

TEST_F(MaintenanceHistoryCellTest, ThePayButtonHandsTheRecordToTheBlock) {
    auto cell = makeCell();
    auto record = order(0);
    cell->setObject(record);
    // Tapped before a block is set. Calling an empty std::function would throw, so the cell has to
    // check it first.
    cell->payBtn.lock()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    std::shared_ptr<RQMaintenanceHistory> paid;
    cell->payAction = [&](const std::shared_ptr<RQMaintenanceHistory>& r) { paid = r; };
    cell->payBtn.lock()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(paid, record);
}
