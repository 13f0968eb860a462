#pragma once

#include "Platform/UI/UITableView.h"
#include "Queries/CustomIndex.h"

#include <memory>
#include <string>
#include <vector>

class CustomIndexTable;
class UILabel;

// The screen behind a CustomIndexTable: the inner table's data source and delegate, and
// the source of the index letters.
class CustomIndexTableDelegate : public UITableViewDataSource, public UITableViewDelegate {
  public:
    virtual std::vector<std::string> sectionIndexTitlesForCustomIndexTable(CustomIndexTable& table) = 0;
};

// CustomIndexTable is a list with a letter strip beside it: a finger on the strip
// scrolls the list so the touched letter's section header stands at the top with the
// section's rows below it, and shows that letter large in a floating view, which fades
// out when the finger lifts. While the strip has letters the list keeps room below its
// end, so that the last sections of a short list reach the top as well. Its parts come
// from the interface file of the same name; the delegate is not owned. Main thread
// only.
class CustomIndexTable : public UIView, public CustomIndexDelegate {
  public:
    static constexpr double FloatingFadeDuration = 0.4;

    std::weak_ptr<UITableView> tableView;
    std::weak_ptr<CustomIndex> indexView;
    std::weak_ptr<UIView> floatingView;
    std::weak_ptr<UILabel> floatingLabel;

    std::shared_ptr<CustomIndexTableDelegate> delegate() const { return m_delegate.lock(); }
    // Makes the delegate the inner table's data source and delegate and sets the rows'
    // look; the strip takes its letters from this view.
    void setDelegate(std::weak_ptr<CustomIndexTableDelegate> delegate);
    void reloadData();
    void layoutSubviews() override;

    // CustomIndexDelegate.
    void didSelectSectionAtIndex(CustomIndex& indexView, int index, const std::string& title) override;
    void indexViewTouchesBegan(CustomIndex& indexView) override;
    void indexViewTouchesEnd(CustomIndex& indexView) override;
    std::vector<std::string> indexViewTitle(CustomIndex& indexView) override;

  private:
    void makeRoomBelowLastSection();
    std::weak_ptr<CustomIndexTableDelegate> m_delegate;
};
