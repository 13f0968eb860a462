#pragma once

#include "Platform/UI/NSIndexPath.h"
#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UIReusableViewQueue.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UITableViewCell.h"
#include "Platform/UI/UITableViewUpdate.h"
#include "Platform/UI/UIVisibleCellList.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

class UINib;
class UITableView;
class UITableViewIndex;

enum UITableViewStyle : int {
    UITableViewStylePlain = 0, // section headers float over the rows while their section shows
    UITableViewStyleGrouped,   // sections stand apart on a grey background
};

enum UITableViewScrollPosition : int {
    UITableViewScrollPositionNone = 0,
    UITableViewScrollPositionTop,
    UITableViewScrollPositionMiddle,
    UITableViewScrollPositionBottom,
};

enum UITableViewRowAnimation : int {
    UITableViewRowAnimationFade = 0,
    UITableViewRowAnimationRight,
    UITableViewRowAnimationLeft,
    UITableViewRowAnimationTop,
    UITableViewRowAnimationBottom,
    UITableViewRowAnimationNone,
    UITableViewRowAnimationMiddle,
    UITableViewRowAnimationAutomatic = 100,
};

enum UITableViewCellSeparatorStyle : int {
    UITableViewCellSeparatorStyleNone = 0,
    UITableViewCellSeparatorStyleSingleLine,
};

// A height that the table works out itself (a row's rowHeight, a section header's
// height from its title).
inline constexpr CGFloat UITableViewAutomaticDimension = -1;

// What a table asks for its contents. The table holds its data source weakly. An
// operation whose answer may be "not given" returns an optional: the table then
// falls back on its own setting (row height, header title and the like), so a data
// source overrides only what it wants to decide and the rest looks the same everywhere.
class UITableViewDataSource {
  public:
    virtual ~UITableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(UITableView& /*tableView*/) { return 1; }
    virtual int numberOfRowsInSection(UITableView& tableView, int section) = 0;
    virtual std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                                   const NSIndexPath& indexPath) = 0;
    virtual std::optional<std::string> titleForHeaderInSection(UITableView& /*tableView*/, int /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<std::string> titleForFooterInSection(UITableView& /*tableView*/, int /*section*/) {
        return std::nullopt;
    }
    // Whether a row may be edited (swiped to delete, or marked in edit mode). Rows are
    // not editable unless the data source says so here.
    virtual bool canEditRowAtIndexPath(UITableView& /*tableView*/, const NSIndexPath& /*indexPath*/) {
        return false;
    }
    // The delete button of an editable row was pressed (or its insert control).
    virtual void commitEditingStyle(UITableView& /*tableView*/, UITableViewCellEditingStyle /*style*/,
                                    const NSIndexPath& /*indexPath*/) {}
    // The titles of the section index at the table's right edge; none shows no index.
    virtual std::vector<std::string> sectionIndexTitlesForTableView(UITableView& /*tableView*/) { return {}; }
    // The section an index title leads to; by default the title's own position.
    virtual int sectionForSectionIndexTitle(UITableView& /*tableView*/, const std::string& /*title*/,
                                            int index) {
        return index;
    }
};

// What a table tells its delegate and asks it about layout and selection. Held weakly.
class UITableViewDelegate : public UIScrollViewDelegate {
  public:
    // Heights; nothing means the table's rowHeight, sectionHeaderHeight or
    // sectionFooterHeight.
    virtual std::optional<CGFloat> heightForRowAtIndexPath(UITableView& /*tableView*/,
                                                           const NSIndexPath& /*indexPath*/) {
        return std::nullopt;
    }
    virtual std::optional<CGFloat> heightForHeaderInSection(UITableView& /*tableView*/, int /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<CGFloat> heightForFooterInSection(UITableView& /*tableView*/, int /*section*/) {
        return std::nullopt;
    }
    // A section's header or footer view; none shows the data source's title, if any.
    virtual std::shared_ptr<UIView> viewForHeaderInSection(UITableView& /*tableView*/, int /*section*/) {
        return nullptr;
    }
    virtual std::shared_ptr<UIView> viewForFooterInSection(UITableView& /*tableView*/, int /*section*/) {
        return nullptr;
    }
    virtual void willDisplayCell(UITableView& /*tableView*/, const std::shared_ptr<UITableViewCell>& /*cell*/,
                                 const NSIndexPath& /*indexPath*/) {}
    virtual void didEndDisplayingCell(UITableView& /*tableView*/,
                                      const std::shared_ptr<UITableViewCell>& /*cell*/,
                                      const NSIndexPath& /*indexPath*/) {}
    // The row that a tap selects; nothing selects none. By default the tapped row.
    virtual std::optional<NSIndexPath> willSelectRowAtIndexPath(UITableView& /*tableView*/,
                                                                const NSIndexPath& indexPath) {
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(UITableView& /*tableView*/, const NSIndexPath& /*indexPath*/) {}
    virtual void didDeselectRowAtIndexPath(UITableView& /*tableView*/, const NSIndexPath& /*indexPath*/) {}
    virtual UITableViewCellEditingStyle editingStyleForRowAtIndexPath(UITableView& /*tableView*/,
                                                                      const NSIndexPath& /*indexPath*/) {
        return UITableViewCellEditingStyleDelete;
    }
    // The title of the delete button; nothing means the platform's "删除".
    virtual std::optional<std::string>
    titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView& /*tableView*/,
                                                      const NSIndexPath& /*indexPath*/) {
        return std::nullopt;
    }
    virtual void willBeginEditingRowAtIndexPath(UITableView& /*tableView*/,
                                                const NSIndexPath& /*indexPath*/) {}
    virtual void didEndEditingRowAtIndexPath(UITableView& /*tableView*/, const NSIndexPath& /*indexPath*/) {}
};

// Thrown when an insertion or deletion of rows or sections does not agree with the
// counts the data source gives afterwards; the table keeps its rows as they were.
class NSInternalInconsistencyException : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// UITableView shows rows in sections, one column, scrolling vertically. It asks its
// data source for the sections, rows and cells and its delegate for heights, header and
// footer views and what a tap does.
//
// Loading: on its first layout, or on reloadData, the table asks the number of
// sections, then for each section in order: its header height, its footer height, its
// number of rows and the height of each row. From these it lays out the content (table
// header view, then per section its header, rows and footer, then the table footer
// view) and sets the content size. Only the rows that intersect the visible area get a
// cell: cellForRowAtIndexPath, then willDisplayCell, row by row from the top, then the
// header and footer views of the visible sections. A row that scrolls out of sight
// gives its cell back to the reuse queue of its identifier, where
// dequeueReusableCellWithIdentifier finds it again; an identifier with a registered
// builder makes a new cell when none waits.
//
// Updates: inserting or deleting rows or sections (alone, or between beginUpdates and
// endUpdates) asks the data source for its counts again and checks them: each
// remaining section must hold its old row count plus the rows inserted into it less
// the rows deleted from it, and the section count likewise. An update that does not
// agree throws NSInternalInconsistencyException and changes nothing, so a data source
// that changed its data without saying so is caught at once instead of showing rows
// that are not there. Cells of the rows that stay keep their cells.
//
// Touch: a tap on a row asks willSelectRowAtIndexPath, deselects the row selected
// before (unless several may be selected), selects the row and tells
// didSelectRowAtIndexPath. A leftward swipe on an editable row whose editing style is
// delete shows its delete button (titled by the delegate); pressing it commits the
// deletion through the data source; a tap elsewhere hides it. A tap on the section
// index scrolls to the section of the title. Main thread only.
class UITableView : public UIScrollView, private UIVisibleCellList<UITableViewCell>::Host {
  public:
    static constexpr CGFloat DefaultRowHeight = 44;
    static constexpr CGFloat DefaultPlainHeaderHeight = 22;
    static constexpr CGFloat DefaultGroupedHeaderHeight = 18;
    static constexpr CGFloat SwipeDistance = 30;
    // The platform's own title, in the device's language.
    static constexpr const char* DefaultDeleteConfirmationTitle = "删除";

    static std::shared_ptr<UITableView> create(CGRect frame = CGRectZero,
                                               UITableViewStyle style = UITableViewStylePlain);
    // For subclasses and layout builders: sets the style right after make().
    void initWithStyle(UITableViewStyle style);
    UITableView();
    ~UITableView() override;

    UITableViewStyle style() const { return m_style; }

    std::shared_ptr<UITableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<UITableViewDataSource> dataSource);
    // The scroll view's delegate, when it is a table delegate.
    std::shared_ptr<UITableViewDelegate> tableDelegate() const;
    void setDelegate(std::weak_ptr<UITableViewDelegate> delegate);

    // Sizes.
    CGFloat rowHeight() const { return m_rowHeight; }
    void setRowHeight(CGFloat height);
    // Automatic: the plain style gives a titled section a 22-point header (none to
    // an untitled one), the grouped style every section 18 points. A height that is
    // set applies to every section the delegate gives no height for.
    CGFloat sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(CGFloat height);
    CGFloat sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(CGFloat height);

    // Look.
    UITableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(UITableViewCellSeparatorStyle style);
    const UIColor& separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const UIColor& color);
    UIEdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(UIEdgeInsets insets);
    UIEdgeInsets layoutMargins() const { return m_layoutMargins; }
    void setLayoutMargins(UIEdgeInsets margins) { setDrawn(m_layoutMargins, margins); }
    std::shared_ptr<UIView> tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(std::shared_ptr<UIView> view);
    std::shared_ptr<UIView> tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(std::shared_ptr<UIView> view);
    std::shared_ptr<UIView> backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<UIView> view);
    const std::optional<UIColor>& sectionIndexColor() const { return m_sectionIndexColor; }
    void setSectionIndexColor(std::optional<UIColor> color);

    // Cells.
    void registerCellBuilder(const std::string& identifier,
                             std::function<std::shared_ptr<UITableViewCell>()> builder);
    void registerNib(std::shared_ptr<UINib> nib, const std::string& identifier);
    template <class Cell> void registerClass(const std::string& identifier) {
        registerCellBuilder(identifier, [identifier]() {
            return UITableViewCell::makeCell<Cell>(UITableViewCellStyleDefault, identifier);
        });
    }
    // A waiting cell, else a new one from a registered builder, else nothing.
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // The same, for a registered identifier; an unregistered one is a programming error
    // (logged), answered with a plain cell so the table stays usable.
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                       const NSIndexPath& indexPath);

    // Loading.
    void reloadData();
    void reloadSections(const std::vector<int>& sections, UITableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                                UITableViewRowAnimation animation);
    void beginUpdates();
    void endUpdates();
    void insertRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                                UITableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                                UITableViewRowAnimation animation);
    void insertSections(const std::vector<int>& sections, UITableViewRowAnimation animation);
    void deleteSections(const std::vector<int>& sections, UITableViewRowAnimation animation);

    // What the table holds (after loading it when it has not yet).
    int numberOfSections();
    int numberOfRowsInSection(int section);
    CGRect rectForSection(int section);
    CGRect rectForHeaderInSection(int section);
    CGRect rectForFooterInSection(int section);
    CGRect rectForRowAtIndexPath(const NSIndexPath& indexPath);
    std::optional<NSIndexPath> indexPathForRowAtPoint(CGPoint point);
    std::optional<NSIndexPath> indexPathForCell(const UITableViewCell& cell) const;
    // The cell of a visible row; null for a row out of sight.
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const NSIndexPath& indexPath);
    std::vector<std::shared_ptr<UITableViewCell>> visibleCells();
    std::vector<NSIndexPath> indexPathsForVisibleRows();
    // The header or footer view shown for a visible section, if any.
    std::shared_ptr<UIView> headerViewForSection(int section);
    std::shared_ptr<UIView> footerViewForSection(int section);
    std::shared_ptr<UITableViewIndex> sectionIndexView() const { return m_indexView; }

    // In the plain style a row scrolled to the top (or into view from above) stands
    // fully below its section's header, which floats there.
    void scrollToRowAtIndexPath(const NSIndexPath& indexPath, UITableViewScrollPosition position,
                                bool animated);

    // Selection.
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    bool allowsSelectionDuringEditing() const { return m_allowsSelectionDuringEditing; }
    void setAllowsSelectionDuringEditing(bool allows) { m_allowsSelectionDuringEditing = allows; }
    std::optional<NSIndexPath> indexPathForSelectedRow() const;
    std::vector<NSIndexPath> indexPathsForSelectedRows() const;
    // As code does it: no delegate is told.
    void selectRowAtIndexPath(const NSIndexPath& indexPath, bool animated,
                              UITableViewScrollPosition position);
    void deselectRowAtIndexPath(const NSIndexPath& indexPath, bool animated);

    // Editing.
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing) { setEditing(editing, false); }
    void setEditing(bool editing, bool animated);
    // Shows the delete button of a row as a swipe does; answers whether the row shows
    // one (it must be editable with the delete style).
    bool showDeleteConfirmationForRowAtIndexPath(const NSIndexPath& indexPath);
    // The row whose delete button shows, if any.
    std::optional<NSIndexPath> indexPathForDeleteConfirmation() const { return m_confirmingRow; }
    void hideDeleteConfirmation();
    // The section index was touched at the title's position: scrolls to its section.
    void scrollToSectionIndexTitle(int index);

    void layoutSubviews() override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

  protected:
    void contentOffsetDidChange() override;

  private:
    struct Section {
        int rows = 0;
        CGFloat headerHeight = 0;
        CGFloat footerHeight = 0;
        std::vector<CGFloat> rowHeights;
        // Laid out: the section's top (its header's top) and its rows' tops.
        CGFloat top = 0;
        std::vector<CGFloat> rowTops;
        CGFloat footerTop = 0;
        CGFloat bottom = 0;
    };
    using Update = UITableViewUpdate;
    using VisibleCell = UIVisibleCellList<UITableViewCell>::Entry;

    void loadIfNeeded();
    std::vector<Section> querySections();
    void layoutContent();
    void updateVisibleCells();
    void placeSectionViews();
    void recycleAllCells();
    void recycle(const VisibleCell& visible) override;
    std::vector<NSIndexPath> indexPathsInSight() override;
    std::shared_ptr<UITableViewCell> cellToShow(const NSIndexPath& indexPath) override;
    void willDisplay(const std::shared_ptr<UITableViewCell>& cell, const NSIndexPath& indexPath) override;
    void didUpdateCells() override;
    void configureCell(const std::shared_ptr<UITableViewCell>& cell, const NSIndexPath& indexPath);
    std::shared_ptr<UIView> makeSectionView(int section, bool header);
    void applyUpdate(const Update& update);
    bool isValid(const NSIndexPath& indexPath) const;
    void tapRow(const NSIndexPath& indexPath);
    void commitDeletion(const std::weak_ptr<UITableViewCell>& cell);
    void updateIndexView();
    CGRect visibleRect() const;

    UITableViewStyle m_style = UITableViewStylePlain;
    std::weak_ptr<UITableViewDataSource> m_dataSource;
    CGFloat m_rowHeight = DefaultRowHeight;
    CGFloat m_sectionHeaderHeight = UITableViewAutomaticDimension;
    CGFloat m_sectionFooterHeight = UITableViewAutomaticDimension;
    UITableViewCellSeparatorStyle m_separatorStyle = UITableViewCellSeparatorStyleSingleLine;
    UIColor m_separatorColor = UIColor::colorWithRed(200 / 255.0, 199 / 255.0, 204 / 255.0, 1);
    UIEdgeInsets m_separatorInset = UIEdgeInsetsMake(0, UITableViewCell::DefaultSeparatorInset, 0, 0);
    UIEdgeInsets m_layoutMargins = UIEdgeInsetsMake(8, 15, 8, 15);
    std::shared_ptr<UIView> m_tableHeaderView;
    std::shared_ptr<UIView> m_tableFooterView;
    std::shared_ptr<UIView> m_backgroundView;
    std::optional<UIColor> m_sectionIndexColor;

    UIReusableViewQueue<UITableViewCell> m_reuseQueue;
    bool m_loaded = false;
    bool m_needsReload = true;
    std::vector<Section> m_sections;
    UIVisibleCellList<UITableViewCell> m_visibleCells;
    std::map<int, std::shared_ptr<UIView>> m_headerViews;
    std::map<int, std::shared_ptr<UIView>> m_footerViews;
    std::shared_ptr<UITableViewIndex> m_indexView;
    CGFloat m_laidOutWidth = -1;

    int m_updateDepth = 0;
    Update m_pendingUpdate;

    bool m_allowsSelection = true;
    bool m_allowsMultipleSelection = false;
    bool m_allowsSelectionDuringEditing = false;
    std::set<NSIndexPath> m_selectedRows;

    bool m_editing = false;
    std::optional<NSIndexPath> m_confirmingRow;

    // The finger that went down on the table: where (window coordinates) and on which row.
    CGPoint m_touchStart;
    std::optional<NSIndexPath> m_touchRow;
    bool m_touchSwiped = false;
};
