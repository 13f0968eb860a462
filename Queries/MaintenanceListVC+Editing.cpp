// The history list's edit mode and deletion: the right button, the delete bar, the
// swipe answers of both tables, the confirmation and what follows a deletion. Which
// records a deletion takes and the requests are HistoryDeletion's.
#include "Platform/UI/UITableView.h"
#include "Queries/HistoryDeletion.h"
#include "Queries/MaintenanceListVC.h"
#include "Util/HUDView.h"
#include "Util/OVBlockAlertView.h"

void MaintenanceListVC::rightAction(const std::shared_ptr<UIControl>&) {
    auto outcome = HistoryDeletion::editButton(editorEnable, hasCanDeleteObject);
    if (outcome.refused) {
        HUDView::showMessageToView(view(), "暂时没有可删除的记录", std::nullopt, true, 1.5);
        return;
    }
    editorEnable = outcome.editorEnable;
    if (outcome.clearsMarks) {
        // Marks made in edit mode never outlive it, so no later deletion takes them.
        for (const Records* list : {&allObjects, &datasource, &resultsArr})
            HistoryDeletion::clearMarks(*list);
    }
    auto bar = deleteView.lock();
    if (bar)
        bar->setHidden(!editorEnable);
    if (auto table = tableView.lock()) {
        table->reloadData();
        // The delete bar lies over the table's bottom: the last record must still scroll
        // clear of it.
        UIEdgeInsets inset = table->contentInset();
        inset.bottom = editorEnable && bar ? bar->frame().size.height : 0;
        table->setContentInset(inset);
    }
}

void MaintenanceListVC::deleteRecords(const std::shared_ptr<UIControl>&) {
    confirmDeletion(HistoryDeletion::markedKeys(datasource));
}

void MaintenanceListVC::confirmDeletion(const std::string& keys) {
    auto alert = OVBlockAlertView::create("", "确定要删除记录吗?", {}, "是", {"否"});
    // The alert's block owns the screen until it is answered.
    auto self = sharedAs<MaintenanceListVC>();
    alert->setClickBlock([self, keys](OVBlockAlertView&, int buttonIndex) {
        if (buttonIndex != 0)
            return;
        HistoryDeletion::send(self->historyType, keys, [self] {
            self->listDidChange();
            if (self->historyType == 2) {
                // The whole valuation history shows after a deletion, without the footer
                // of a just-made valuation.
                self->passObject.reset();
                self->getValuationList();
            } else if (self->historyType == 1) {
                self->getInsuranceList();
            } else {
                self->getMaintenanceList();
            }
            if (self->editorEnable)
                self->rightAction(nullptr);
        });
    });
    alert->show();
}

bool MaintenanceListVC::canEditRowAtIndexPath(UITableView& table, const NSIndexPath& path) {
    auto& records = recordsOf(table);
    if (size_t(path.section) >= records.size() || !records[size_t(path.section)])
        return false;
    return HistoryDeletion::canSwipe(*records[size_t(path.section)], editorEnable);
}

UITableViewCellEditingStyle MaintenanceListVC::editingStyleForRowAtIndexPath(UITableView&,
                                                                             const NSIndexPath&) {
    return UITableViewCellEditingStyleDelete;
}

std::optional<std::string>
MaintenanceListVC::titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    return "删除";
}

void MaintenanceListVC::commitEditingStyle(UITableView& table, UITableViewCellEditingStyle style,
                                           const NSIndexPath& path) {
    if (style != UITableViewCellEditingStyleDelete)
        return;
    auto& records = recordsOf(table);
    if (size_t(path.section) >= records.size() || !records[size_t(path.section)])
        return;
    auto& record = *records[size_t(path.section)];
    if (editorEnable) {
        // In edit mode the marks are on show: the swiped record joins them and the marked
        // records of the swiped table go together ("否" leaves them all marked).
        HistoryDeletion::setMarked(record, true);
        table.reloadData();
        confirmDeletion(HistoryDeletion::markedKeys(records));
        return;
    }
    // Out of edit mode no mark is on show (leaving it clears them): a swipe deletes its
    // own record only.
    if (auto key = HistoryDeletion::key(record))
        confirmDeletion(*key);
}
