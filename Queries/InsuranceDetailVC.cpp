/*
 * Turns an insurance report into section titles and then into rows for the sections that are open.
 * The table's questions drive this: asking for the section count rebuilds the titles, asking for a
 * row count rebuilds the rows, and cells and heights then read the stored rows. A tap on a section
 * header flips a mark, and titles and rows can be derived again from the report, the tab and the
 * marks whenever needed. A finished fetch or a tab change therefore only sets its own state and
 * reloads the table. Separately, a watch on the content size keeps the note at the bottom in
 * place.
 */
#include "Queries/InsuranceDetailVC.h"

#include "Api/RQinsuranceSearch.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITableViewCell.h"
#include "Platform/UI/UIWindow.h"
#include "Queries/QueryFormStyle.h"
#include "Queries/insuranceDetailSectionHeaderView.h"
#include "Util/HUDView.h"
#include "Util/ScreenScale.h"
#include "Util/UIView+Orvel.h"

namespace {

// The owner keeps only a weak pointer to the table, so methods that reach it through that pointer
// lock it first and skip their table work when it is not there.
UINibRegistration insuranceDetailLayout("InsuranceDetailVC", [](UINibContext& context) {
    auto owner = context.ownerAs<InsuranceDetailVC>();
    owner->tableView = QueryFormStyle::tableScreen(context, owner, owner, "tableView");
    owner->tableView.lock()->setBackgroundColor(UIColor(240 / 255.0, 240 / 255.0, 240 / 255.0));
});

// A value without a string form gives empty text, so a missing key or value leaves its side of the
// "：" blank instead of failing.
std::string showText(const Value& value) {
    return value.str().value_or("");
}

std::string keyValueText(const BaseInfo& row) {
    return showText(row.showKey) + "：" + showText(row.showValue);
}

// Each row of a flat group becomes one row of the section.
std::vector<InsuranceDetailVC::Row> singleRows(const BaseInfoList& rows) {
    // The range constructor wraps each element in a Row of its own, so a group of 5 labelled lines
    // gives 5 rows. Putting the list itself into one Row would give a single tall cell instead.
    return std::vector<InsuranceDetailVC::Row>(rows.begin(), rows.end());
}

} // namespace

InsuranceDetailVC::~InsuranceDetailVC() = default;

void InsuranceDetailVC::viewDidLoad() {
    OVBaseViewController::viewDidLoad();
    setTitle("出险详情");
    dataSource.clear();
    openCloseMarkDic.clear();
    CGFloat s = screenScaleFactor();
    CGFloat width = UIScreen::mainScreen()->bounds().size.width;
    auto table = tableView.lock();
    if (table) {
        // The header is taller than the tab strip: 50 against 42 before scaling, which leaves a
        // grey band of 8 between the tabs and the first section.
        auto header = UIView::create(CGRectMake(0, 0, width, 50 * s));
        header->setBackgroundColor(UIColor(240 / 255.0, 240 / 255.0, 240 / 255.0));
        segment = ZQSegmentControl::create(CGRectMake(0, 0, width, 42 * s));
        segment->setBackgroundColor(UIColor::whiteColor());
        segment->backgroundImage = "";
        segment->highlightImages = {"", ""};
        segment->setTitles({std::string("保单信息"), std::string("理赔信息")});
        segment->colorN = UIColor::darkGrayColor();
        segment->colorH = UIColor::darkGrayColor();
        segment->delegate = std::static_pointer_cast<ZQSegmentControlDelegate>(sharedAs<InsuranceDetailVC>());
        segment->bottomLineColor = UIColor(0, 140 / 255.0, 221 / 255.0);
        segment->initSegmentControl();
        header->addSubview(segment);
        table->setTableHeaderView(header);
        table->setSectionHeaderHeight(46 * s);
        table->setTableFooterView(UIView::create());
        table->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    }
    detailType = 0;
    // With a null id there is nothing to fetch: the report was set before the view loaded, and the
    // table reads it when it first asks for its sections.
    if (!queryId.isNull())
        sendGetInsuranceDetailRequest();
    if (table) {
        // The screen owns the observation, so the callback holds the screen weakly; a strong
        // pointer here could form a cycle and keep the screen alive after it is closed.
        std::weak_ptr<InsuranceDetailVC> weak = sharedAs<InsuranceDetailVC>();
        // Opening or closing a section changes the content height, so the note is placed again on
        // each change rather than once.
        m_contentSizeObservation = table->observeContentSize([weak](UIScrollView&, CGSize) {
            if (auto self = weak.lock())
                self->setUpBottomInfoView();
        });
    }
}

void InsuranceDetailVC::sendGetInsuranceDetailRequest() {
    HUDView::dismissAllHud();
    HUDView::showLoadingToView(UIApplication::sharedApplication()->keyWindow(), "", std::nullopt, true);
    auto request = std::make_shared<RQinsuranceSearch>();
    request->queryId = queryId;
    // The completion holds the screen strongly, so `object` and the table pointer can still be
    // used if the user leaves before the answer comes.
    auto self = sharedAs<InsuranceDetailVC>();
    request->startPostWithBlock([self](const std::shared_ptr<RQBase>& finished, const std::optional<Error>&,
                                       const std::shared_ptr<void>&) {
        // A failed fetch takes only the loading overlay away and keeps the request base's
        // message, so the empty screen is explained; a report replaces both at once.
        if (!finished->isRequestSuccess) {
            HUDView::dismissCurrent();
            return;
        }
        HUDView::dismissAllHud();
        // The finished request is itself the report, and the cast fits because the request started
        // above is an RQinsuranceSearch.
        self->object = std::static_pointer_cast<RQinsuranceSearch>(finished);
        // Reloading is enough here: the table asks for its counts again, and those calls rebuild
        // the titles and rows from the new report.
        if (auto table = self->tableView.lock())
            table->reloadData();
    });
}

// The titles serve twice: as header text and as the keys under which openCloseMarkDic remembers
// open groups. Changing a title's wording or numbering therefore also changes which mark it finds.
// Without a report the old list is left as it is.
void InsuranceDetailVC::setUpSectionTitles() {
    if (!object)
        return;
    setionTitles.clear();
    if (detailType == 0) {
        // The order of these four must match the cases in setUpDataSource, which picks the group
        // by section number.
        setionTitles = {"保单基本信息", "缴费信息", "子险信息", "批单信息"};
        return;
    }
    // Numbering from 1 gives each claim its own key, so two claims become "理赔信息1" and "理赔信息2" and
    // fold independently. Title i belongs to accidents[i].
    for (size_t i = 0; i < object->accidents.size(); ++i)
        setionTitles.push_back("理赔信息" + std::to_string(i + 1));
}

// Looks marks up with find, so asking never adds one; an unknown section, tab or title counts as
// closed. For the first claim it reads tab "1" and then "理赔信息1". The titles must already be those
// of the current tab.
bool InsuranceDetailVC::isOpen(int section) const {
    if (section < 0 || section >= static_cast<int>(setionTitles.size()))
        return false;
    auto tab = openCloseMarkDic.find(std::to_string(detailType));
    if (tab == openCloseMarkDic.end())
        return false;
    auto mark = tab->second.find(setionTitles[section]);
    return mark != tab->second.end() && mark->second;
}

void InsuranceDetailVC::setUpDataSource() {
    if (!object)
        return;
    // The titles come first because both the loop and isOpen work from them.
    setUpSectionTitles();
    dataSource.clear();
    for (int i = 0; i < static_cast<int>(setionTitles.size()); ++i) {
        std::vector<Row> rows;
        // A closed section still gets an empty vector, so an index into dataSource remains the
        // section number.
        if (isOpen(i)) {
            if (detailType == 0) {
                switch (i) {
                case 0:
                    rows = singleRows(object->baseInfo);
                    break;
                case 1:
                    rows = singleRows(object->insuranceMoney);
                    break;
                case 2:
                    // Entries are copied whole here, one row each: an entry holding several
                    // labelled lines stays together as one multi-line cell, unlike the flat groups
                    // above.
                    rows.assign(object->insuranceItems.begin(), object->insuranceItems.end());
                    break;
                case 3:
                    rows.assign(object->insuranceModifys.begin(), object->insuranceModifys.end());
                    break;
                }
            } else {
                // The index fits because setUpSectionTitles has just made exactly one title per
                // claim.
                const BaseInfoEntry& claim = object->accidents[i];
                // A claim that is a list is spread out, one row per line, so 6 lines give 6 rows;
                // a claim that is a single labelled row is added as it stands.
                if (auto entry = std::get_if<BaseInfoList>(&claim))
                    rows = singleRows(*entry);
                else
                    rows.push_back(claim);
            }
        }
        dataSource.push_back(std::move(rows));
    }
}

// Rebuilds the titles first, so that after a reload the count belongs to the tab now chosen.
// Without a report there are no sections.
int InsuranceDetailVC::numberOfSectionsInTableView(UITableView&) {
    setUpSectionTitles();
    return object ? static_cast<int>(setionTitles.size()) : 0;
}

// Rebuilds the rows of all sections on each call, so the answer follows the marks as they are at
// that moment. expandCell depends on this: the mark has to be flipped before the table is told of
// inserted or deleted rows, since the table then compares its old count with the new one.
int InsuranceDetailVC::numberOfRowsInSection(UITableView&, int section) {
    setUpDataSource();
    if (section < 0 || section >= static_cast<int>(dataSource.size()))
        return 0;
    return static_cast<int>(dataSource[section].size());
}

// The noData flag matters only for a row standing by itself, which then shows its name; lines
// inside an entry are written as key and value whatever the flag says. An entry's text ends with a
// line break, which rowHeight measures too because it uses the same text.
std::string InsuranceDetailVC::rowText(const Row& row, int index) {
    if (auto entry = std::get_if<BaseInfoList>(&row)) {
        std::string text = "信息" + std::to_string(index + 1) + "\n";
        for (auto& info : *entry)
            text += keyValueText(*info) + "\n";
        return text;
    }
    const auto& info = std::get<std::shared_ptr<BaseInfo>>(row);
    return info->noData ? showText(info->name) : keyValueText(*info);
}

CGFloat InsuranceDetailVC::rowHeight(const Row& row, int index, CGFloat labelWidth, CGFloat fontSize) {
    UIFont font = UIFont::systemFontOfSize(fontSize);
    // The width is fixed and the height left open, so the measurement wraps the text as the label
    // does and returns the full height. Rounding up keeps a fraction from cutting the last line:
    // 33.4 becomes 34 for an entry and 39 for a single row.
    CGSize limit{labelWidth, CGFLOAT_MAX_VALUE};
    if (std::holds_alternative<BaseInfoList>(row))
        return std::ceil(TextMeasurer::shared().measure(rowText(row, index), font, limit).height);
    const auto& info = std::get<std::shared_ptr<BaseInfo>>(row);
    return std::ceil(TextMeasurer::shared().measure(keyValueText(*info), font, limit).height) + 5;
}

std::shared_ptr<UITableViewCell> InsuranceDetailVC::cellForRowAtIndexPath(UITableView& table,
                                                                          const NSIndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = UITableViewCell::create(UITableViewCellStyleDefault, "Cell");
    cell->setAccessoryType(UITableViewCellAccessoryNone);
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    cell->setBackgroundColor(UIColor::whiteColor());
    auto label = cell->textLabel();
    // Zero means no limit on lines; with the default of one, an entry's text would be cut after
    // its first line.
    label->setNumberOfLines(0);
    label->setFont(UIFont::systemFontOfSize(14 * screenScaleFactor()));
    label->setBackgroundColor(UIColor::whiteColor());
    label->setTextColor(UIColor::darkGrayColor());
    // at() throws for an index outside the stored rows, so this relies on numberOfRowsInSection
    // having filled dataSource for the current state.
    const auto& rows = dataSource.at(indexPath.section);
    label->setText(rowText(rows.at(indexPath.row), indexPath.row));
    return cell;
}

std::optional<CGFloat> InsuranceDetailVC::heightForRowAtIndexPath(UITableView& table,
                                                                  const NSIndexPath& indexPath) {
    // One measuring cell, never shown, kept for the life of the app. It is given the
    // table's width so that the text is measured at the width its label really has:
    // the label is inset from both sides of the content view.
    static std::shared_ptr<UITableViewCell> measuringCell =
        UITableViewCell::create(UITableViewCellStyleDefault, "cellHeight");
    measuringCell->setFrame(CGRectMake(0, 0, table.bounds().size.width, UITableViewCell::DefaultHeight));
    measuringCell->textLabel();
    measuringCell->layoutSubviews();
    CGFloat labelWidth = measuringCell->textLabel()->frame().size.width;
    const auto& rows = dataSource.at(indexPath.section);
    // The font size must stay the same as in cellForRowAtIndexPath, or the height would be
    // measured for text other than what is drawn.
    return rowHeight(rows.at(indexPath.row), indexPath.row, labelWidth, 14 * screenScaleFactor());
}

std::shared_ptr<UIView> InsuranceDetailVC::viewForHeaderInSection(UITableView&, int section) {
    auto header = Orvel::loadFromNib<insuranceDetailSectionHeaderView>();
    if (!header)
        return nullptr;
    if (section < static_cast<int>(setionTitles.size()))
        if (auto title = header->sectionTitleL.lock())
            title->setText(setionTitles[section]);
    header->setTag(section);
    // The arrow is set from the stored mark, so a header made anew after a reload or a tab change
    // still shows whether its group is open.
    if (isOpen(section))
        header->arrowDown();
    else
        header->arrowRight();
    std::weak_ptr<InsuranceDetailVC> weak = sharedAs<InsuranceDetailVC>();
    header->SectionHeaderClicked = [weak](int index) {
        if (auto self = weak.lock())
            self->expandCell(index);
    };
    return header;
}

// The marks are kept under the tab's number, so changing detailType leaves the other tab's open
// groups untouched; the reload then rebuilds titles and rows for the new tab.
void InsuranceDetailVC::clickedAtIndex(ZQSegmentControl&, long index, const std::shared_ptr<UIButton>&) {
    detailType = index == 0 ? 0 : 1;
    if (auto table = tableView.lock())
        table->reloadData();
}

// Flips one group and animates the change. On opening, the rows are rebuilt first so that they can
// be counted; on closing, they are counted before the rebuild removes them. With 6 rows, the first
// tap rebuilds, counts 6 and inserts rows 0 to 5; the second counts the 6 still stored, rebuilds
// to none and deletes the same paths.
void InsuranceDetailVC::expandCell(int section) {
    setUpSectionTitles();
    if (section < 0 || section >= static_cast<int>(setionTitles.size()))
        return;
    auto& marks = openCloseMarkDic[std::to_string(detailType)];
    // operator[] adds a missing mark as false, which agrees with groups starting closed.
    bool wasOpen = marks[setionTitles[section]];
    marks[setionTitles[section]] = !wasOpen;
    if (!wasOpen)
        setUpDataSource();
    size_t count = section < static_cast<int>(dataSource.size()) ? dataSource[section].size() : 0;
    // A group without rows still keeps its flipped mark, but there is nothing to insert or delete
    // in the table.
    if (count == 0)
        return;
    std::vector<NSIndexPath> paths;
    for (size_t row = 0; row < count; ++row)
        paths.push_back(NSIndexPath::indexPathForRow(static_cast<int>(row), section));
    auto table = tableView.lock();
    if (!table)
        return;
    if (wasOpen) {
        // The rows are dropped before the table is told, so that its count after the deletion
        // matches the data.
        setUpDataSource();
        table->deleteRowsAtIndexPaths(paths, UITableViewRowAnimationTop);
    } else {
        table->insertRowsAtIndexPaths(paths, UITableViewRowAnimationTop);
    }
}

void InsuranceDetailVC::setUpBottomInfoView() {
    auto table = tableView.lock();
    if (!table)
        return;
    CGRect screen = UIScreen::mainScreen()->bounds();
    CGFloat navigationBarHeight = 0;
    if (auto navigation = navigationController())
        navigationBarHeight = navigation->navigationBar()->frame().size.height;
    CGFloat statusBarHeight = UIApplication::sharedApplication()->statusBarFrame().size.height;
    // Takes the larger of the content's end and the place 50 above the bottom of the visible area.
    // On a screen 667 high with bars of 44 and 20, the second is 667 - 44 - 20 - 50 = 553: content
    // of 300 puts the note at 553, content of 900 puts it at 900.
    CGFloat y = std::max(table->contentSize().height,
                         screen.size.height - navigationBarHeight - statusBarHeight - 50);
    // The tag finds the note made by an earlier call, which is only moved; without this, each
    // change of content size would add another one.
    if (auto note = table->viewWithTag(BottomInfoTag)) {
        CGRect frame = note->frame();
        frame.origin.y = y;
        note->setFrame(frame);
        return;
    }
    auto note = UIView::create(CGRectMake(0, y, screen.size.width, 50));
    note->setBackgroundColor(UIColor::clearColor());
    note->setTag(BottomInfoTag);
    auto label = UILabel::create(CGRectMake(0, 20, screen.size.width, 20));
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setText(BottomInfoText);
    label->setFont(UIFont::systemFontOfSize(12 * screenScaleFactor()));
    label->setTextColor(UIColor::grayColor());
    note->addSubview(label);
    // As a subview of the table the note scrolls with the content, which is why its position is
    // given in content coordinates.
    table->addSubview(note);
}
