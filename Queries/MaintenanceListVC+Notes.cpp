// The history list's note under the rows and the earlier-valuations footer under a
// just-made valuation.
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITableView.h"
#include "Queries/HistoryBottomNote.h"
#include "Queries/LookMoreView.h"
#include "Queries/MaintenanceListVC.h"
#include "Util/ScreenScale.h"

namespace {

// Height before scaling, in the frame and in heightForFooterInSection alike, so the footer view
// fills exactly the space the table reserves for it.
constexpr CGFloat kFooterHeight = 75;

} // namespace

void MaintenanceListVC::observeContentSize() {
    auto table = tableView.lock();
    if (!table)
        return;
    std::weak_ptr<MaintenanceListVC> weak = sharedAs<MaintenanceListVC>();
    // The observation ends with the screen, which owns its handle.
    m_contentSizeObservation = table->observeContentSize([weak](UIScrollView&, CGSize) {
        if (auto self = weak.lock())
            self->setUpBottomInfoView();
    });
}

// The empty check reads datasource at the moment the content size changes, so datasource must
// already hold the new rows when the table reloads, as handleAnswer does it.
void MaintenanceListVC::setUpBottomInfoView() {
    auto table = tableView.lock();
    if (!table)
        return;
    auto navigation = navigationController();
    CGFloat barHeight = navigation ? navigation->navigationBar()->frame().size.height : 0;
    HistoryBottomNote::place(*table, historyType, datasource.empty(), barHeight);
}

std::shared_ptr<UIView> MaintenanceListVC::viewForFooterInSection(UITableView& table, int) {
    auto main = tableView.lock();
    // The search results table shares this delegate and gets no footer. The same condition stands
    // in heightForFooterInSection; change both together, or the table reserves an empty gap or has
    // no room for the footer.
    if (main.get() != &table || historyType != 2 || !passObject)
        return nullptr;
    CGFloat width = UIScreen::mainScreen()->bounds().size.width;
    auto footer = LookMoreView::create(CGRectMake(0, 0, width, kFooterHeight * screenScaleFactor()));
    std::weak_ptr<MaintenanceListVC> weak = sharedAs<MaintenanceListVC>();
    footer->action = [weak] {
        if (auto self = weak.lock()) {
            // Goes first because getDadaSource returns without loading while passObject is set;
            // once it is gone, the same call loads the whole valuation history.
            self->passObject.reset();
            self->getDadaSource();
        }
    };
    return footer;
}

std::optional<CGFloat> MaintenanceListVC::heightForFooterInSection(UITableView& table, int) {
    auto main = tableView.lock();
    if (main.get() != &table || historyType != 2 || !passObject)
        return 0;
    return kFooterHeight * screenScaleFactor();
}
