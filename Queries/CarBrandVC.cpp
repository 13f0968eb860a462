/*
 * Runs one level of a drill-down list. Loading the view builds the table and posts a request; the
 * answer's rows become sections, with dataSource, m_keys and indexes rebuilt together before the
 * table reloads. A tap either pushes another instance one level deeper or reports the row to the
 * delegate. Each pushed screen has the one that pushed it as its delegate, so a choice travels
 * back through all the levels. selectPageType, selectType and brandId must be set before the view
 * loads, because the title and the request are taken from them then.
 */
#include "Queries/CarBrandVC.h"

#include "Api/RQCarBrand.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UITableViewCell.h"
#include "Platform/UI/UIWindow.h"
#include "Util/HUDView.h"
#include "Util/NSObject+PWKeyValue.h"
#include "Util/ScreenScale.h"
#include "Util/UIView+Orvel.h"

#include <map>

namespace {

// A value that yields no string becomes the empty key, so its row is still grouped instead of
// being dropped.
std::string keyText(const Value& value) {
    return value.str().value_or("");
}

} // namespace

void CarBrandVC::viewDidLoad() {
    OVBaseViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    if (auto title = titleForLevel(selectType))
        setTitle(*title);
    dataSource.clear();
    createTableView();
    sendCarBrandListRequest();
}

// The title depends on the level alone, so both purposes share the same three texts; for another
// level the caller leaves the title as it was.
std::optional<std::string> CarBrandVC::titleForLevel(int32_t level) {
    switch (level) {
    case 0:
        return "选择厂牌";
    case 1:
        return "选择车型品牌";
    case 2:
        return "选择车型";
    default:
        return std::nullopt;
    }
}

void CarBrandVC::createTableView() {
    auto table = Orvel::loadFromNib<CustomIndexTable>("CustomIndexTable");
    if (!table)
        return;
    table->setFrame(view()->bounds());
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // The cast picks one of the two delegate interfaces this class implements. The table asks for
    // the index letters during this call, while no answer has arrived yet, so the strip gets its
    // letters later, from the reload in showRows.
    table->setDelegate(std::static_pointer_cast<CustomIndexTableDelegate>(sharedAs<CarBrandVC>()));
    view()->addSubview(table);
    tableView = table;
}

void CarBrandVC::sendCarBrandListRequest() {
    auto request = std::make_shared<RQCarBrand>();
    // Another purpose leaves the request's own default requestType in place.
    if (selectPageType == 0 || selectPageType == 1)
        request->requestType = selectPageType;
    request->selectType = selectType;
    // brandId holds the id of the row tapped on the level before, and the level decides which
    // field carries it: at level 1 it goes out as brandId, at level 2 as serialId. Without an id,
    // or at level 0, neither field is set.
    if (selectType == 2 && brandId)
        request->serialId = Value(*brandId);
    else if (selectType == 1 && brandId)
        request->brandId = Value(*brandId);
    // Old overlays go first; in the opposite order this call would also take down the new spinner.
    HUDView::dismissAllHud();
    std::weak_ptr<HUDView> loading =
        HUDView::showLoadingToView(UIApplication::sharedApplication()->keyWindow(), "", std::nullopt, true);
    // The callback holds the screen weakly, so a pending request does not keep a closed screen
    // alive; its answer is then dropped.
    std::weak_ptr<CarBrandVC> weak = sharedAs<CarBrandVC>();
    request->startPostWithBlock(
        [weak, loading](const std::shared_ptr<RQBase>& answer, const auto&, const auto&) {
            // Once per answer, whatever it holds: an empty or failed answer must not leave
            // the spinner up, and a long one must not take other overlays with it.
            if (auto overlay = loading.lock())
                overlay->hide();
            auto screen = weak.lock();
            if (!screen)
                return;
            Rows rows;
            // An answer that is not an array leaves rows empty and still reaches showRows, which
            // then clears the list. Elements that do not convert to a row are skipped.
            if (answer->data.isArray())
                for (const auto& element : answer->data.json())
                    if (auto row = PWKeyValue::objectWithKeyValues<RQCarBrand>(Value(element)))
                        rows.push_back(row);
            screen->showRows(rows);
        });
}

// Purpose 0 groups by letter on all its levels; purpose 1 by letter, then groupName, then year.
// Any other combination gives the empty key, which puts all rows in one section.
std::string CarBrandVC::CarBrandKey(const RQCarBrand& row) const {
    if (selectPageType == 0)
        return keyText(row.letter);
    if (selectPageType == 1) {
        if (selectType == 0)
            return keyText(row.letter);
        if (selectType == 1)
            return keyText(row.groupName);
        if (selectType == 2)
            return keyText(row.year);
    }
    return "";
}

std::vector<std::pair<std::string, CarBrandVC::Rows>>
CarBrandVC::groupRows(const Rows& rows, const std::function<std::string(const RQCarBrand&)>& key) {
    // std::map orders the keys by plain byte comparison, which is the order wanted.
    std::map<std::string, Rows> groups;
    // Rows keep their arrival order inside a group: keys B, A, B give A with one row, then B with
    // the first and third.
    for (auto& row : rows)
        groups[key(*row)].push_back(row);
    return {groups.begin(), groups.end()};
}

void CarBrandVC::showRows(const Rows& rows) {
    auto groups = groupRows(rows, [this](const RQCarBrand& row) { return CarBrandKey(row); });
    dataSource.clear();
    m_keys.clear();
    // Both lists grow in step, so a section number finds its rows in dataSource and its header
    // text in m_keys.
    for (auto& [key, group] : groups) {
        m_keys.push_back(key);
        dataSource.push_back(group);
    }
    // The index copies the section keys one for one, which lets a position in the strip serve as a
    // section number. Series groups and years (purpose 1, levels 1 and 2) get no index. This must
    // be settled before reloadData, which fetches the letters again.
    if (selectPageType == 0 || selectType == 0)
        indexes = m_keys;
    else
        indexes.reset();
    if (auto table = tableView.lock())
        table->reloadData();
}

// Relays the choice one step: a row picked on level 2 passes through levels 1 and 0 to the
// delegate set on level 0. The relay ends quietly where a delegate no longer exists.
void CarBrandVC::selectedCarBrand(const std::shared_ptr<RQCarBrand>& brand) {
    if (auto listener = delegate.lock())
        listener->selectedCarBrand(brand);
}

std::vector<std::string> CarBrandVC::sectionIndexTitlesForCustomIndexTable(CustomIndexTable&) {
    return indexes.value_or(std::vector<std::string>{});
}

int CarBrandVC::numberOfSectionsInTableView(UITableView&) {
    return int(dataSource.size());
}

int CarBrandVC::numberOfRowsInSection(UITableView&, int section) {
    return section >= 0 && size_t(section) < dataSource.size() ? int(dataSource[size_t(section)].size()) : 0;
}

std::shared_ptr<UITableViewCell> CarBrandVC::cellForRowAtIndexPath(UITableView& table,
                                                                   const NSIndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = UITableViewCell::create(UITableViewCellStyleDefault, "Cell");
    // There is no range check here, so path must agree with the section and row counts reported
    // above.
    auto& row = *dataSource[size_t(path.section)][size_t(path.row)];
    auto label = cell->textLabel();
    // Text, font and line count are set on reused cells too, which still carry another row's
    // content. Zero lines lets a long name wrap.
    label->setText(row.name.str().value_or(""));
    label->setFont(UIFont::systemFontOfSize(14 * screenScaleFactor()));
    label->setNumberOfLines(0);
    cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
    return cell;
}

// The spaces indent the header text. An empty key or a section out of range still gives a header,
// holding only the spaces.
std::optional<std::string> CarBrandVC::titleForHeaderInSection(UITableView&, int section) {
    std::string key = section >= 0 && size_t(section) < m_keys.size() ? m_keys[size_t(section)] : "";
    return "    " + key;
}

void CarBrandVC::didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    // The casts turn a negative section or row into a huge number, so these two tests reject it as
    // well.
    if (size_t(path.section) >= dataSource.size() ||
        size_t(path.row) >= dataSource[size_t(path.section)].size())
        return;
    auto row = dataSource[size_t(path.section)][size_t(path.row)];
    // Purpose 0 ends at level 1 and the others at level 2, so a tap on level 0 always goes deeper.
    bool last = selectPageType == 0 ? selectType != 0 : selectType == 2;
    if (last) {
        selectedCarBrand(row);
        return;
    }
    if (selectPageType == 1 && selectType != 0 && selectType != 1)
        return;
    auto next = OVBaseViewController::make<CarBrandVC>();
    // The new screen is filled in before it is pushed, because its viewDidLoad reads these fields
    // to choose the title and build the request.
    next->selectPageType = selectPageType;
    next->selectType = selectType + 1;
    next->brandId = row->Id.str();
    next->delegate = std::static_pointer_cast<CarBrandVCDelegate>(sharedAs<CarBrandVC>());
    if (auto navigation = navigationController())
        navigation->pushViewController(next, true);
}
