/*
 * Lays out and runs a scrolling table. It asks the data source and delegate for counts and
 * heights, turns them into a position for every row, and keeps cells for the rows in sight.
 * Setters that change the layout only mark the table; the next layout pass loads it, and later
 * scrolling updates the cells. m_sections is the record that layout, queries and touches share, so
 * it has to agree with the data source. Inserts, deletes and reloads gather in m_pendingUpdate and
 * are applied when the outermost update ends.
 */
#include "Platform/UI/UITableView.h"

#include "Platform/Core/Log.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UITableViewIndex.h"
#include "Platform/UI/UITouch.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

UIColor tableColour(int red, int green, int blue) {
    return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, 1);
}

} // namespace

std::shared_ptr<UITableView> UITableView::create(CGRect frame, UITableViewStyle style) {
    auto table = make<UITableView>(frame);
    table->initWithStyle(style);
    return table;
}

UITableView::UITableView() {
    setAlwaysBounceVertical(true);
    setBackgroundColor(UIColor::whiteColor());
}

void UITableView::initWithStyle(UITableViewStyle style) {
    m_style = style;
    setBackgroundColor(style == UITableViewStyleGrouped ? tableColour(239, 239, 244) : UIColor::whiteColor());
}

UITableView::~UITableView() = default;

// The scroll view stores the one delegate, and it is cast back here on each use. The result is
// null when there is none or when it is not a table delegate.
std::shared_ptr<UITableViewDelegate> UITableView::tableDelegate() const {
    return std::dynamic_pointer_cast<UITableViewDelegate>(delegate());
}

void UITableView::setDataSource(std::weak_ptr<UITableViewDataSource> dataSource) {
    m_dataSource = std::move(dataSource);
    // Nothing is asked of the source yet. Several setters called in a row therefore cost a single
    // reload, at the next layout or the first query that needs the data.
    m_needsReload = true;
    setNeedsLayout();
}

void UITableView::setDelegate(std::weak_ptr<UITableViewDelegate> delegate) {
    // The weak pointer is locked to convert it to the base type; an expired one becomes empty. The
    // row and section heights come from the delegate, so a new one needs a reload.
    UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(delegate.lock()));
    m_needsReload = true;
    setNeedsLayout();
}

void UITableView::setRowHeight(CGFloat height) {
    m_rowHeight = height;
    m_needsReload = true;
    setNeedsLayout();
}

void UITableView::setSectionHeaderHeight(CGFloat height) {
    m_sectionHeaderHeight = height;
    m_needsReload = true;
    setNeedsLayout();
}

void UITableView::setSectionFooterHeight(CGFloat height) {
    m_sectionFooterHeight = height;
    m_needsReload = true;
    setNeedsLayout();
}

void UITableView::setSeparatorStyle(UITableViewCellSeparatorStyle style) {
    // Separators do not change heights, so no reload is needed. Cells in sight are configured
    // again here, and others get the new style in cellToShow when they appear.
    setDrawn(m_separatorStyle, style);
    for (auto& visible : m_visibleCells)
        configureCell(visible.cell, visible.indexPath);
}

void UITableView::setSeparatorColor(const UIColor& color) {
    setDrawn(m_separatorColor, color);
    for (auto& visible : m_visibleCells)
        configureCell(visible.cell, visible.indexPath);
}

void UITableView::setSeparatorInset(UIEdgeInsets insets) {
    setDrawn(m_separatorInset, insets);
    for (auto& visible : m_visibleCells)
        configureCell(visible.cell, visible.indexPath);
}

void UITableView::setTableHeaderView(std::shared_ptr<UIView> view) {
    // The old view leaves before the pointer is replaced, or it would stay in the table with
    // nothing here to remove it.
    if (m_tableHeaderView)
        m_tableHeaderView->removeFromSuperview();
    m_tableHeaderView = std::move(view);
    if (m_tableHeaderView)
        addSubview(m_tableHeaderView);
    // The header's height shifts every section below it. Before the first load there is nothing to
    // shift, and the load does its own layout.
    if (m_loaded)
        layoutContent();
}

void UITableView::setTableFooterView(std::shared_ptr<UIView> view) {
    if (m_tableFooterView)
        m_tableFooterView->removeFromSuperview();
    m_tableFooterView = std::move(view);
    if (m_tableFooterView)
        addSubview(m_tableFooterView);
    if (m_loaded)
        layoutContent();
}

void UITableView::setBackgroundView(std::shared_ptr<UIView> view) {
    replaceBackgroundSubview(m_backgroundView, std::move(view));
}

void UITableView::setSectionIndexColor(std::optional<UIColor> color) {
    setDrawn(m_sectionIndexColor, std::move(color));
    // Without a color of its own the index follows the tint color. If there is no index view yet,
    // updateIndexView applies the color when it makes one.
    if (m_indexView)
        m_indexView->setTitleColor(m_sectionIndexColor.value_or(tintColor()));
}

// Cells

void UITableView::registerCellBuilder(const std::string& identifier,
                                      std::function<std::shared_ptr<UITableViewCell>()> builder) {
    m_reuseQueue.registerBuilder(identifier, std::move(builder));
}

void UITableView::registerNib(std::shared_ptr<UINib> nib, const std::string& identifier) {
    m_reuseQueue.registerBuilder(identifier,
                                 UIReusableViewQueue<UITableViewCell>::builderFromNib(std::move(nib)));
}

std::shared_ptr<UITableViewCell>
UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    return m_reuseQueue.dequeue(identifier);
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                                const NSIndexPath&) {
    // An empty result from the queue is logged and replaced by a plain cell with the same
    // identifier, so a caller that fills the cell straight away still has one.
    if (auto cell = m_reuseQueue.dequeue(identifier))
        return cell;
    Log::error("UITableView: no cell is registered for the reuse identifier \"" + identifier + "\"");
    return UITableViewCell::create(UITableViewCellStyleDefault, identifier);
}

// Loading

std::vector<UITableView::Section> UITableView::querySections() {
    // The answers go into a new list and leave m_sections alone, which lets applyUpdate compare
    // the counts before and after. Only heights and counts are set here; the positions stay empty
    // until layoutContent. Without a data source the table has no sections.
    std::vector<Section> sections;
    auto source = dataSource();
    if (!source)
        return sections;
    auto delegate = tableDelegate();
    int count = std::max(0, source->numberOfSectionsInTableView(*this));
    // Height for a header or footer on which the delegate has no say. A height set on the table
    // wins, zero included; a negative one means not set, and then the title decides. An empty
    // title counts as none: that gives 0 in a plain table, but still a gap in a grouped one, where
    // a real title doubles it.
    auto automatic = [&](int section, bool header) -> CGFloat {
        CGFloat set = header ? m_sectionHeaderHeight : m_sectionFooterHeight;
        if (set >= 0)
            return set;
        auto title = header ? source->titleForHeaderInSection(*this, section)
                            : source->titleForFooterInSection(*this, section);
        bool titled = title && !title->empty();
        if (m_style == UITableViewStyleGrouped)
            return titled ? 2 * DefaultGroupedHeaderHeight : DefaultGroupedHeaderHeight;
        return titled ? DefaultPlainHeaderHeight : 0;
    };
    for (int s = 0; s < count; ++s) {
        Section section;
        // An answer from the delegate wins over the table's own height, even when it is 0, and a
        // negative answer counts as 0. No answer falls back to the automatic height.
        auto header = delegate ? delegate->heightForHeaderInSection(*this, s) : std::nullopt;
        section.headerHeight = header ? std::max<CGFloat>(0, *header) : automatic(s, true);
        auto footer = delegate ? delegate->heightForFooterInSection(*this, s) : std::nullopt;
        section.footerHeight = footer ? std::max<CGFloat>(0, *footer) : automatic(s, false);
        section.rows = std::max(0, source->numberOfRowsInSection(*this, s));
        CGFloat fallback = m_rowHeight >= 0 ? m_rowHeight : DefaultRowHeight;
        // Every row is asked for its height, not just those in sight, because the content size and
        // each later position depend on all the heights before them. A delegate's height method
        // thus runs once per row on each load and each update.
        for (int r = 0; r < section.rows; ++r) {
            auto height = delegate
                              ? delegate->heightForRowAtIndexPath(*this, NSIndexPath::indexPathForRow(r, s))
                              : std::nullopt;
            section.rowHeights.push_back(height ? std::max<CGFloat>(0, *height) : fallback);
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

void UITableView::reloadData() {
    // NOTE: We protect ourselves: the data source may let go of the table while it answers.
    auto self = sharedAs<UITableView>();
    // Closed while the visible cells and their index paths still belong to the old data;
    // afterwards the confirming row could name a different row.
    hideDeleteConfirmation();
    recycleAllCells();
    for (auto& [section, view] : m_headerViews)
        view->removeFromSuperview();
    for (auto& [section, view] : m_footerViews)
        view->removeFromSuperview();
    m_headerViews.clear();
    m_footerViews.clear();
    m_selectedRows.clear();
    // The flags change before the source is asked. A source that calls numberOfSections or a
    // similar query while answering would otherwise find the table unloaded and start the reload
    // again without end.
    m_needsReload = false;
    m_loaded = true;
    m_sections = querySections();
    layoutContent();
    updateIndexView();
    // The old cells are gone, and the layout pass asked for here makes sure that new ones fill the
    // rows in sight.
    setNeedsLayout();
}

void UITableView::loadIfNeeded() {
    // The queries and update methods call this first, so they can be used before the table was
    // ever laid out. It may therefore call the data source and the delegate.
    if (m_needsReload || !m_loaded)
        reloadData();
}

void UITableView::layoutContent() {
    CGFloat width = bounds().size.width;
    // Remembered so that layoutSubviews can tell when the width has changed and the content must
    // be laid out again.
    m_laidOutWidth = width;
    CGFloat y = 0;
    if (m_tableHeaderView) {
        CGFloat height = m_tableHeaderView->frame().size.height;
        m_tableHeaderView->setFrame(CGRectMake(0, 0, width, height));
        y += height;
    }
    // Stacks header, rows and footer from top to bottom. With a table header view of 50, a section
    // header of 22, two rows of 44 and no footer, the section's top is 50, its rows start at 72
    // and 116, and footerTop and bottom are both 160. The next section starts at 160.
    for (auto& section : m_sections) {
        section.top = y;
        y += section.headerHeight;
        section.rowTops.clear();
        for (CGFloat height : section.rowHeights) {
            section.rowTops.push_back(y);
            y += height;
        }
        section.footerTop = y;
        y += section.footerHeight;
        section.bottom = y;
    }
    if (m_tableFooterView) {
        CGFloat height = m_tableFooterView->frame().size.height;
        m_tableFooterView->setFrame(CGRectMake(0, y, width, height));
        y += height;
    }
    // Cells on screen were placed by the old positions, so they are moved to the new ones before
    // the content size changes.
    for (auto& visible : m_visibleCells)
        configureCell(visible.cell, visible.indexPath);
    setContentSize(CGSizeMake(width, y));
}

CGRect UITableView::visibleRect() const {
    // A scroll view's bounds start at its content offset, so they are already the visible part in
    // the coordinates of the rows.
    return bounds();
}

void UITableView::configureCell(const std::shared_ptr<UITableViewCell>& cell, const NSIndexPath& indexPath) {
    // A cell may still carry a path that the current sections no longer have; it is left as it is,
    // and the lookups below stay within range.
    if (!isValid(indexPath))
        return;
    const Section& section = m_sections[static_cast<size_t>(indexPath.section)];
    CGFloat top = section.rowTops[static_cast<size_t>(indexPath.row)];
    CGFloat height = section.rowHeights[static_cast<size_t>(indexPath.row)];
    cell->setFrame(CGRectMake(0, top, bounds().size.width, height));
    cell->setSeparator(m_separatorStyle != UITableViewCellSeparatorStyleNone, m_separatorInset,
                       m_separatorColor);
    // m_selectedRows is the record of selection, not the cell. A reused cell can come with the
    // state of its last row, which is put right here.
    bool selected = m_selectedRows.count(indexPath) != 0;
    if (cell->isSelected() != selected)
        cell->setSelected(selected, false);
    // The style is none unless the table is editing and the source allows this row to be edited.
    // Then the delegate chooses, and without a delegate the row can be deleted.
    UITableViewCellEditingStyle style = UITableViewCellEditingStyleNone;
    if (m_editing) {
        auto source = dataSource();
        if (source && source->canEditRowAtIndexPath(*this, indexPath)) {
            auto delegate = tableDelegate();
            style = delegate ? delegate->editingStyleForRowAtIndexPath(*this, indexPath)
                             : UITableViewCellEditingStyleDelete;
        }
    }
    // The cell keeps this callback, so it holds the table and the cell weakly. The row is looked
    // up when the callback runs, because rows may have been inserted or deleted since the cell was
    // configured.
    std::weak_ptr<UITableView> weak = sharedAs<UITableView>();
    std::weak_ptr<UITableViewCell> weakCell = cell;
    cell->setEditingStyle(style, [weak, weakCell]() {
        auto self = weak.lock();
        auto target = weakCell.lock();
        if (!self || !target)
            return;
        if (auto path = self->indexPathForCell(*target))
            self->showDeleteConfirmationForRowAtIndexPath(*path);
    });
    if (cell->isEditing() != m_editing)
        cell->setEditing(m_editing, false);
}

void UITableView::recycle(const VisibleCell& visible) {
    auto cell = visible.cell;
    // The cell waits hidden in the table rather than leaving it: a finger that went down
    // on it keeps reaching the table through it while it drags the rows.
    cell->setHidden(true);
    // The delegate hears before the cell joins the reuse queue, so a dequeue made from this call
    // cannot hand out the very cell it is about.
    if (auto delegate = tableDelegate())
        delegate->didEndDisplayingCell(*this, cell, visible.indexPath);
    m_reuseQueue.enqueue(cell->reuseIdentifier(), cell);
}

std::shared_ptr<UITableViewCell> UITableView::cellToShow(const NSIndexPath& path) {
    auto source = dataSource();
    if (!source)
        return nullptr;
    auto cell = UIVisibleCellList<UITableViewCell>::givenOrBlank(source->cellForRowAtIndexPath(*this, path),
                                                                 path, "UITableView", "row");
    configureCell(cell, path);
    // A recycled cell is still a subview and keeps its place; only a new one is inserted. It goes
    // in at the bottom, just above the background view if there is one, so that section headers
    // and the index stay on top of the rows.
    if (cell->superview().get() != this)
        insertSubview(cell, m_backgroundView ? 1 : 0);
    return cell;
}

void UITableView::willDisplay(const std::shared_ptr<UITableViewCell>& cell, const NSIndexPath& path) {
    if (auto delegate = tableDelegate())
        delegate->willDisplayCell(*this, cell, path);
}

void UITableView::recycleAllCells() {
    // The list is emptied before the cells are recycled, so a delegate called from recycle does
    // not find them still listed as visible.
    for (auto& visible : m_visibleCells.removeAll())
        recycle(visible);
}

void UITableView::updateVisibleCells() {
    // NOTE: We protect ourselves: the data source may let go of the table while it answers.
    auto self = sharedAs<UITableView>();
    m_visibleCells.update(*this);
}

std::vector<NSIndexPath> UITableView::indexPathsInSight() {
    loadIfNeeded();
    CGRect visible = visibleRect();
    std::vector<NSIndexPath> needed;
    if (!visible.isEmpty()) {
        for (size_t s = 0; s < m_sections.size(); ++s) {
            const Section& section = m_sections[s];
            // Sections wholly out of sight are skipped without looking at their rows, which saves
            // most of the work in a long table.
            if (section.bottom <= visible.minY() || section.top >= visible.maxY())
                continue;
            for (size_t r = 0; r < section.rowTops.size(); ++r) {
                CGFloat top = section.rowTops[r], height = section.rowHeights[r];
                // Rows that only touch an edge do not count. With 100 to 580 in sight, a row from
                // 56 to 100 is left out and one from 57 to 101 is in. Rows of no height are never
                // shown.
                if (height > 0 && top < visible.maxY() && top + height > visible.minY())
                    needed.push_back(NSIndexPath::indexPathForRow(static_cast<int>(r), static_cast<int>(s)));
            }
        }
    }
    return needed;
}

void UITableView::didUpdateCells() {
    placeSectionViews();
    if (m_indexView) {
        // The index is a subview of the scrolling content, so it must be moved along to seem
        // fixed. At an offset of 200, with a height of 480 and a top inset of 64, it lies at y 264
        // and is 416 high.
        UIEdgeInsets inset = contentInset();
        CGRect b = bounds();
        m_indexView->setFrame(CGRectMake(b.maxX() - UITableViewIndex::Width, b.minY() + inset.top,
                                         UITableViewIndex::Width, b.size.height - inset.top - inset.bottom));
        // Has to follow placeSectionViews, which brings the section views to the front and would
        // cover the index.
        bringSubviewToFront(m_indexView);
    }
    if (m_backgroundView)
        m_backgroundView->setFrame(bounds());
}

std::shared_ptr<UIView> UITableView::makeSectionView(int section, bool header) {
    auto delegate = tableDelegate();
    std::shared_ptr<UIView> view;
    // A view from the delegate comes first, then one built from the source's title. With neither
    // the result is null and the section shows nothing, though its height is still kept free.
    if (delegate)
        view = header ? delegate->viewForHeaderInSection(*this, section)
                      : delegate->viewForFooterInSection(*this, section);
    if (view)
        return view;
    auto source = dataSource();
    if (!source)
        return nullptr;
    auto title = header ? source->titleForHeaderInSection(*this, section)
                        : source->titleForFooterInSection(*this, section);
    if (!title)
        return nullptr;
    view = UIView::create();
    view->setBackgroundColor(
        m_style == UITableViewStylePlain ? std::optional<UIColor>(tableColour(247, 247, 247)) : std::nullopt);
    auto label = UILabel::create();
    label->setText(*title);
    label->setFont(UIFont::systemFontOfSize(m_style == UITableViewStylePlain ? 14 : 13));
    label->setTextColor(m_style == UITableViewStylePlain ? UIColor::blackColor()
                                                         : tableColour(109, 109, 114));
    label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // A starting size only: placeSectionViews sets the real frame. The label is placed against
    // this size, so that its flexible width and height keep the same margins when the view is
    // resized.
    view->setFrame(CGRectMake(0, 0, 320, 22));
    label->setFrame(CGRectMake(UITableViewCell::DefaultSeparatorInset, 0,
                               320 - 2 * UITableViewCell::DefaultSeparatorInset, 22));
    view->addSubview(label);
    return view;
}

void UITableView::placeSectionViews() {
    CGRect visible = visibleRect();
    CGFloat width = bounds().size.width;
    // The line under the top inset, where the header of a plain table stays while its section
    // scrolls past.
    CGFloat visibleTop = visible.minY() + contentInset().top;
    auto place = [&](std::map<int, std::shared_ptr<UIView>>& views, bool header) {
        std::map<int, std::shared_ptr<UIView>> shown;
        for (size_t s = 0; s < m_sections.size(); ++s) {
            const Section& section = m_sections[s];
            CGFloat height = header ? section.headerHeight : section.footerHeight;
            if (height <= 0)
                continue;
            CGFloat y = header ? section.top : section.footerTop;
            // Holds a plain header at the visible top but within its section. For a section with
            // its top at 100, its footer at 300 and a header of 22, a visible top of 50 gives y
            // 100, and 150 gives 150. A visible top of 290 gives 278, so the end of the section
            // pushes the header out.
            if (header && m_style == UITableViewStylePlain)
                y = std::max(section.top, std::min(visibleTop, section.footerTop - height));
            if (visible.isEmpty() || y >= visible.maxY() || y + height <= visible.minY())
                continue;
            int index = static_cast<int>(s);
            auto it = views.find(index);
            // A view already on screen is used again, so the delegate is not asked for a new one
            // at every scroll step.
            std::shared_ptr<UIView> view = it != views.end() ? it->second : makeSectionView(index, header);
            if (!view)
                continue;
            view->setFrame(CGRectMake(0, y, width, height));
            if (view->superview().get() != this)
                addSubview(view);
            else
                bringSubviewToFront(view);
            shown[index] = view;
        }
        // Views that went out of sight leave the table and are let go. They are made anew when
        // their section comes back, so the maps hold only what is on screen.
        for (auto& [index, view] : views)
            if (!shown.count(index))
                view->removeFromSuperview();
        views = std::move(shown);
    };
    // Footers are placed first because each placed view comes to the front. A header held at the
    // top then covers a footer that passes under it.
    place(m_footerViews, false);
    place(m_headerViews, true);
}

void UITableView::updateIndexView() {
    auto source = dataSource();
    std::vector<std::string> titles =
        source ? source->sectionIndexTitlesForTableView(*this) : std::vector<std::string>{};
    // No titles means no index, so one left from earlier data is removed.
    if (titles.empty()) {
        if (m_indexView) {
            m_indexView->removeFromSuperview();
            m_indexView.reset();
        }
        return;
    }
    if (!m_indexView) {
        m_indexView = UIView::make<UITableViewIndex>();
        // The table owns the index view, so the callback holds the table weakly to avoid a cycle.
        std::weak_ptr<UITableView> weak = sharedAs<UITableView>();
        m_indexView->setOnSelect([weak](int index) {
            if (auto self = weak.lock())
                self->scrollToSectionIndexTitle(index);
        });
        m_indexView->setTitleColor(m_sectionIndexColor.value_or(tintColor()));
        addSubview(m_indexView);
    }
    m_indexView->setTitles(std::move(titles));
}

void UITableView::scrollToSectionIndexTitle(int index) {
    if (!m_indexView || index < 0 || index >= static_cast<int>(m_indexView->titles().size()))
        return;
    auto source = dataSource();
    if (!source)
        return;
    int section =
        source->sectionForSectionIndexTitle(*this, m_indexView->titles()[static_cast<size_t>(index)], index);
    // The source maps titles to sections freely, so its answer is checked against the sections the
    // table really has.
    if (section < 0 || section >= numberOfSections())
        return;
    CGPoint minimum = minimumContentOffset(), maximum = maximumContentOffset();
    // Puts the section's top just under the top inset: a section at 900 with an inset of 64 gives
    // 836. If the furthest offset is 700, the table stops there and the section appears lower
    // down.
    CGFloat y = std::clamp(rectForSection(section).origin.y - contentInset().top, minimum.y, maximum.y);
    setContentOffset(CGPointMake(contentOffset().x, y));
}

void UITableView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    // The order matters: the data is loaded first, then positions are made for the current width,
    // and only then are cells chosen from those positions.
    loadIfNeeded();
    // Only the width is compared. A new height changes which rows are in sight but not where they
    // lie, and updateVisibleCells takes care of that.
    if (bounds().size.width != m_laidOutWidth)
        layoutContent();
    updateVisibleCells();
}

void UITableView::contentOffsetDidChange() {
    // Runs on scrolling. When a reload is due, the sections may no longer match the source, so the
    // cells wait for the next layout pass.
    if (m_loaded && !m_needsReload)
        updateVisibleCells();
}

// Updates

void UITableView::reloadSections(const std::vector<int>& sections, UITableViewRowAnimation) {
    loadIfNeeded();
    // The cells go at once and are not configured again, so the update that follows has to ask the
    // source for fresh ones.
    for (auto& visible : m_visibleCells.removeIf([&](VisibleCell& entry) {
             return std::find(sections.begin(), sections.end(), entry.indexPath.section) != sections.end();
         }))
        recycle(visible);
    for (int section : sections) {
        // Dropping the section's views here makes placeSectionViews ask for new ones; it would
        // otherwise go on using those it finds in the maps.
        for (auto* views : {&m_headerViews, &m_footerViews}) {
            auto it = views->find(section);
            if (it != views->end()) {
                it->second->removeFromSuperview();
                views->erase(it);
            }
        }
    }
    m_pendingUpdate.reloadedSections.insert(m_pendingUpdate.reloadedSections.end(), sections.begin(),
                                            sections.end());
    if (m_updateDepth == 0)
        endUpdates();
}

void UITableView::reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                                         UITableViewRowAnimation) {
    loadIfNeeded();
    // Only the cells are given up; nothing is noted in the pending update, as reloading a row
    // changes no counts. Ending the update asks for the heights again and fills the gaps with new
    // cells.
    for (auto& visible : m_visibleCells.removeIf([&](VisibleCell& entry) {
             return std::find(indexPaths.begin(), indexPaths.end(), entry.indexPath) != indexPaths.end();
         }))
        recycle(visible);
    if (m_updateDepth == 0)
        endUpdates();
}

void UITableView::beginUpdates() {
    // Loads before the first change, so that m_sections holds the old counts the update is later
    // checked against. Callers must therefore begin the update before they change their data, if
    // the table is not loaded yet.
    if (m_updateDepth++ == 0)
        loadIfNeeded();
}

void UITableView::endUpdates() {
    // Only the outermost end applies anything: a depth of 2 falls to 1 and returns, and a depth of
    // 1 falls to 0 and goes on. The single-change methods call this at depth 0 and go straight
    // through.
    if (m_updateDepth > 0 && --m_updateDepth > 0)
        return;
    // The batch is taken out before it is applied, so changes that a callback asks for meanwhile
    // start a batch of their own and do not mix with this one.
    Update update = std::move(m_pendingUpdate);
    m_pendingUpdate = Update{};
    applyUpdate(update);
}

void UITableView::insertRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                                         UITableViewRowAnimation) {
    loadIfNeeded();
    // The paths are only collected here. Outside a begin and end pair they are applied at once;
    // inside one they wait, so that all the changes are checked together against the source's new
    // counts.
    m_pendingUpdate.insertedRows.insert(m_pendingUpdate.insertedRows.end(), indexPaths.begin(),
                                        indexPaths.end());
    if (m_updateDepth == 0)
        endUpdates();
}

void UITableView::deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                                         UITableViewRowAnimation) {
    loadIfNeeded();
    // The cells of deleted rows stay on screen until the update is applied, which recycles those
    // whose path maps to nothing.
    m_pendingUpdate.deletedRows.insert(m_pendingUpdate.deletedRows.end(), indexPaths.begin(),
                                       indexPaths.end());
    if (m_updateDepth == 0)
        endUpdates();
}

void UITableView::insertSections(const std::vector<int>& sections, UITableViewRowAnimation) {
    loadIfNeeded();
    // Section changes join the same batch as row changes, so that paths are moved once for both.
    m_pendingUpdate.insertedSections.insert(m_pendingUpdate.insertedSections.end(), sections.begin(),
                                            sections.end());
    if (m_updateDepth == 0)
        endUpdates();
}

void UITableView::deleteSections(const std::vector<int>& sections, UITableViewRowAnimation) {
    loadIfNeeded();
    m_pendingUpdate.deletedSections.insert(m_pendingUpdate.deletedSections.end(), sections.begin(),
                                           sections.end());
    if (m_updateDepth == 0)
        endUpdates();
}

void UITableView::applyUpdate(const Update& update) {
    auto self = sharedAs<UITableView>();
    // Closed before any row moves, while the path in m_confirmingRow still names the row that
    // shows the button.
    hideDeleteConfirmation();
    std::vector<Section> before = m_sections;
    // The source is asked for everything again, so its data must already hold the changes by now.
    std::vector<Section> after = querySections();
    auto rowCounts = [](const std::vector<Section>& sections) {
        std::vector<int> counts;
        for (const auto& section : sections)
            counts.push_back(section.rows);
        return counts;
    };
    // Throws when the changes do not explain the step from the old counts to the new. This comes
    // before m_sections is replaced, so the cells and the section record still match each other.
    if (auto problem = update.problem(rowCounts(before), rowCounts(after)))
        throw NSInternalInconsistencyException(*problem);

    // The update agrees: move the cells, selections and section views along.
    auto mapPath = [&](const NSIndexPath& path) { return update.mapPath(path); };
    m_sections = std::move(after);
    // Visible cells that survive are kept and simply get their new path, so the source is not
    // asked for them again. A cell whose row has no new path is taken out, still with its old
    // path, which is the one the delegate then hears.
    auto gone = m_visibleCells.removeIf([&](VisibleCell& entry) {
        auto moved = mapPath(entry.indexPath);
        if (moved)
            entry.indexPath = *moved;
        return !moved;
    });
    for (auto& visible : gone)
        recycle(visible);
    m_visibleCells.sortByIndexPath();
    // The keys of a set cannot be changed in place, so a new set is built. Deleted rows drop out
    // of the selection, and the rest stay selected under their new paths.
    std::set<NSIndexPath> selected;
    for (auto& path : m_selectedRows)
        if (auto moved = mapPath(path))
            selected.insert(*moved);
    m_selectedRows = std::move(selected);
    // The maps are keyed by section number, which shifts when sections come or go, so all the
    // views are dropped and made anew. An update of rows alone keeps them and only moves them.
    if (!update.insertedSections.empty() || !update.deletedSections.empty()) {
        for (auto* views : {&m_headerViews, &m_footerViews}) {
            for (auto& [section, view] : *views)
                view->removeFromSuperview();
            views->clear();
        }
    }
    // The new sections have heights but no positions yet, so the layout must come before the
    // visible cells are looked for.
    layoutContent();
    updateVisibleCells();
}

// Queries

bool UITableView::isValid(const NSIndexPath& indexPath) const {
    // Checks against the sections as they are, without loading them. Callers that may run before a
    // load therefore call loadIfNeeded first.
    return indexPath.section >= 0 && indexPath.section < static_cast<int>(m_sections.size()) &&
           indexPath.row >= 0 && indexPath.row < m_sections[static_cast<size_t>(indexPath.section)].rows;
}

int UITableView::numberOfSections() {
    loadIfNeeded();
    return static_cast<int>(m_sections.size());
}

int UITableView::numberOfRowsInSection(int section) {
    loadIfNeeded();
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return 0;
    return m_sections[static_cast<size_t>(section)].rows;
}

CGRect UITableView::rectForSection(int section) {
    loadIfNeeded();
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return CGRectZero;
    const Section& s = m_sections[static_cast<size_t>(section)];
    // The rectangle is in content coordinates and takes in the header, the rows and the footer.
    // Scrolling does not change it.
    return CGRectMake(0, s.top, bounds().size.width, s.bottom - s.top);
}

CGRect UITableView::rectForHeaderInSection(int section) {
    loadIfNeeded();
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return CGRectZero;
    const Section& s = m_sections[static_cast<size_t>(section)];
    // This is the header's resting place at the top of its section. A plain header held at the
    // visible top has another frame on screen.
    return CGRectMake(0, s.top, bounds().size.width, s.headerHeight);
}

CGRect UITableView::rectForFooterInSection(int section) {
    loadIfNeeded();
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return CGRectZero;
    const Section& s = m_sections[static_cast<size_t>(section)];
    return CGRectMake(0, s.footerTop, bounds().size.width, s.footerHeight);
}

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath& indexPath) {
    loadIfNeeded();
    if (!isValid(indexPath))
        return CGRectZero;
    const Section& s = m_sections[static_cast<size_t>(indexPath.section)];
    return CGRectMake(0, s.rowTops[static_cast<size_t>(indexPath.row)], bounds().size.width,
                      s.rowHeights[static_cast<size_t>(indexPath.row)]);
}

std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point) {
    loadIfNeeded();
    // A plain header can lie over rows that have scrolled beneath it. A point on it belongs to the
    // header, so no row is given.
    for (auto& [section, view] : m_headerViews)
        if (view->frame().contains(point))
            return std::nullopt;
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections[s];
        for (size_t r = 0; r < section.rowTops.size(); ++r) {
            CGFloat top = section.rowTops[r];
            // The top edge belongs to a row and the bottom edge to the next: with rows at 44 and
            // 88, a y of 88 is in the second. Only y counts, and points on headers, footers or
            // past the end give nothing.
            if (point.y >= top && point.y < top + section.rowHeights[r])
                return NSIndexPath::indexPathForRow(static_cast<int>(r), static_cast<int>(s));
        }
    }
    return std::nullopt;
}

std::optional<NSIndexPath> UITableView::indexPathForCell(const UITableViewCell& cell) const {
    return m_visibleCells.indexPathOf(cell);
}

std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(const NSIndexPath& indexPath) {
    // Brings the cells up to date with the current offset before looking. A row out of sight has
    // no cell, and this method does not make one for it.
    updateVisibleCells();
    return m_visibleCells.cellAt(indexPath);
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() {
    updateVisibleCells();
    return m_visibleCells.cells();
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows() {
    updateVisibleCells();
    return m_visibleCells.indexPaths();
}

std::shared_ptr<UIView> UITableView::headerViewForSection(int section) {
    // Section views exist only while in sight, so a section that has scrolled away gives null even
    // if it has a header.
    updateVisibleCells();
    auto it = m_headerViews.find(section);
    return it == m_headerViews.end() ? nullptr : it->second;
}

std::shared_ptr<UIView> UITableView::footerViewForSection(int section) {
    updateVisibleCells();
    auto it = m_footerViews.find(section);
    return it == m_footerViews.end() ? nullptr : it->second;
}

void UITableView::scrollToRowAtIndexPath(const NSIndexPath& indexPath, UITableViewScrollPosition position,
                                         bool animated) {
    loadIfNeeded();
    if (!isValid(indexPath))
        return;
    CGRect row = rectForRowAtIndexPath(indexPath);
    CGRect b = bounds();
    UIEdgeInsets inset = contentInset();
    CGFloat visibleHeight = b.size.height - inset.top - inset.bottom;
    // In a plain table the section's header stays at the top and would cover the row, so the row
    // is placed below it. Grouped headers scroll away and need no room.
    CGFloat header = m_style == UITableViewStylePlain
                         ? m_sections[static_cast<size_t>(indexPath.section)].headerHeight
                         : 0;
    CGFloat y = b.origin.y;
    switch (position) {
    case UITableViewScrollPositionTop:
        // For a row at 500 with a top inset of 64 and a plain header of 22, the offset is 414, and
        // the row shows right under the header.
        y = row.minY() - inset.top - header;
        break;
    case UITableViewScrollPositionMiddle:
        // Centers the row between the insets. With a height of 480, a top inset of 64 and no
        // bottom inset, 416 is visible, so a row with its middle at 522 gives 522 - 64 - 208 =
        // 250.
        y = row.midY() - inset.top - visibleHeight / 2;
        break;
    case UITableViewScrollPositionBottom:
        y = row.maxY() - b.size.height + inset.bottom;
        break;
    case UITableViewScrollPositionNone:
        // Moves no further than needed, and not at all for a row already in full view. The top is
        // tested first, so a row that sticks out at both ends is lined up with its top.
        if (row.minY() < b.minY() + inset.top + header)
            y = row.minY() - inset.top - header;
        else if (row.maxY() > b.maxY() - inset.bottom)
            y = row.maxY() - b.size.height + inset.bottom;
        break;
    }
    // Rows near either end cannot reach the asked place, so the offset stops at the limits and
    // leaves no empty space beyond the content.
    CGPoint minimum = minimumContentOffset(), maximum = maximumContentOffset();
    setContentOffset(CGPointMake(b.origin.x, std::clamp(y, minimum.y, maximum.y)), animated);
}

// Selection

std::optional<NSIndexPath> UITableView::indexPathForSelectedRow() const {
    if (m_selectedRows.empty())
        return std::nullopt;
    // With several rows selected, this is the first in index path order, not the one selected
    // last.
    return *m_selectedRows.begin();
}

std::vector<NSIndexPath> UITableView::indexPathsForSelectedRows() const {
    // A copy, which lets callers loop over it while they deselect rows and so change the set.
    return {m_selectedRows.begin(), m_selectedRows.end()};
}

void UITableView::selectRowAtIndexPath(const NSIndexPath& indexPath, bool animated,
                                       UITableViewScrollPosition position) {
    loadIfNeeded();
    if (!isValid(indexPath))
        return;
    // Selecting in code tells the delegate nothing, for the rows given up here as well as for the
    // new one; tapRow is the path that does.
    if (!m_allowsMultipleSelection) {
        for (auto& path : indexPathsForSelectedRows())
            if (path != indexPath)
                deselectRowAtIndexPath(path, animated);
    }
    // Recorded before the scroll, so that a cell made on the way is already configured as
    // selected. A row that stays out of sight has no cell to mark, but will show the selection
    // when it appears.
    m_selectedRows.insert(indexPath);
    if (position != UITableViewScrollPositionNone)
        scrollToRowAtIndexPath(indexPath, position, animated);
    if (auto cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(true, animated);
}

void UITableView::deselectRowAtIndexPath(const NSIndexPath& indexPath, bool animated) {
    // Does nothing for a row that is not selected. A selected row out of sight needs no more than
    // this, as configureCell reads the set when its cell appears.
    m_selectedRows.erase(indexPath);
    for (auto& visible : m_visibleCells)
        if (visible.indexPath == indexPath)
            visible.cell->setSelected(false, animated);
}

void UITableView::tapRow(const NSIndexPath& indexPath) {
    if (!m_allowsSelection || (m_editing && !m_allowsSelectionDuringEditing) || !isValid(indexPath))
        return;
    auto self = sharedAs<UITableView>();
    auto delegate = tableDelegate();
    // The delegate may answer with another row, which is then selected instead, or with none,
    // which stops the tap before anything changes. Its row is checked again, since it need not
    // exist.
    auto target = delegate ? delegate->willSelectRowAtIndexPath(*this, indexPath) : std::optional(indexPath);
    if (!target || !isValid(*target))
        return;
    // With multiple selection, a tap on a selected row takes it out and ends there, so the
    // delegate hears only of the deselection.
    if (m_allowsMultipleSelection && m_selectedRows.count(*target)) {
        deselectRowAtIndexPath(*target, true);
        if (delegate)
            delegate->didDeselectRowAtIndexPath(*this, *target);
        return;
    }
    if (!m_allowsMultipleSelection) {
        // With single selection the other rows go first. A row that is already selected stays so,
        // and the delegate hears of its selection again.
        for (auto& path : indexPathsForSelectedRows()) {
            if (path == *target)
                continue;
            deselectRowAtIndexPath(path, true);
            if (delegate)
                delegate->didDeselectRowAtIndexPath(*this, path);
        }
    }
    m_selectedRows.insert(*target);
    for (auto& visible : m_visibleCells)
        if (visible.indexPath == *target)
            visible.cell->setSelected(true, true);
    // Told last, when the set and the cell already show the selection, so a delegate that
    // deselects the row at once undoes a finished state.
    if (delegate)
        delegate->didSelectRowAtIndexPath(*this, *target);
}

// Editing

void UITableView::setEditing(bool editing, bool) {
    // A delete button opened by a swipe belongs to the old mode, so it goes before the mode
    // changes.
    hideDeleteConfirmation();
    setDrawn(m_editing, editing);
    // configureCell reads m_editing, so the visible cells take on the new mode here, and later
    // ones do so as they appear.
    for (auto& visible : m_visibleCells)
        configureCell(visible.cell, visible.indexPath);
}

bool UITableView::showDeleteConfirmationForRowAtIndexPath(const NSIndexPath& indexPath) {
    loadIfNeeded();
    if (!isValid(indexPath))
        return false;
    auto self = sharedAs<UITableView>();
    auto source = dataSource();
    // Without a source, or when it does not allow this row to be edited, no button is shown and
    // the result is false.
    if (!source || !source->canEditRowAtIndexPath(*this, indexPath))
        return false;
    auto delegate = tableDelegate();
    auto style = delegate ? delegate->editingStyleForRowAtIndexPath(*this, indexPath)
                          : UITableViewCellEditingStyleDelete;
    if (style != UITableViewCellEditingStyleDelete)
        return false;
    // Only one row can confirm at a time, as m_confirmingRow holds a single path. The row open
    // before is closed and its end reported before the new one begins.
    hideDeleteConfirmation();
    // The button needs a cell, and only rows in sight have one, so a hidden row is first scrolled
    // into view without animation.
    scrollToRowAtIndexPath(indexPath, UITableViewScrollPositionNone, false);
    auto cell = cellForRowAtIndexPath(indexPath);
    if (!cell)
        return false;
    std::string title = DefaultDeleteConfirmationTitle;
    if (delegate) {
        // No answer keeps the default title.
        if (auto given = delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, indexPath))
            title = *given;
        delegate->willBeginEditingRowAtIndexPath(*this, indexPath);
    }
    std::weak_ptr<UITableView> weak = self;
    std::weak_ptr<UITableViewCell> weakCell = cell;
    cell->showDeleteConfirmation(title, [weak, weakCell]() {
        if (auto table = weak.lock())
            table->commitDeletion(weakCell);
    });
    // From here on a tap, a swipe to the right, a reload or an update closes the button through
    // hideDeleteConfirmation, which tells the delegate that editing has ended.
    m_confirmingRow = indexPath;
    return true;
}

void UITableView::hideDeleteConfirmation() {
    if (!m_confirmingRow)
        return;
    NSIndexPath path = *m_confirmingRow;
    // Cleared before the cell and the delegate are called, so if either leads back here the call
    // returns at once and the end is reported a single time. The path is copied first because it
    // is still needed below.
    m_confirmingRow.reset();
    for (auto& visible : m_visibleCells)
        if (visible.indexPath == path)
            visible.cell->hideDeleteConfirmation();
    if (auto delegate = tableDelegate())
        delegate->didEndEditingRowAtIndexPath(*this, path);
}

void UITableView::commitDeletion(const std::weak_ptr<UITableViewCell>& weakCell) {
    auto self = sharedAs<UITableView>();
    auto cell = weakCell.lock();
    if (!cell)
        return;
    // The row is looked up at the press, since the cell may have moved or been recycled after the
    // button was shown. A cell that is no longer listed has no path, and nothing is deleted.
    auto path = indexPathForCell(*cell);
    auto source = dataSource();
    if (!path || !source)
        return;
    // The table removes nothing itself: the source changes its data and then tells the table,
    // usually with deleteRowsAtIndexPaths. That update already closes the confirmation, so the
    // check below is for a source that left the row in place.
    source->commitEditingStyle(*this, UITableViewCellEditingStyleDelete, *path);
    if (m_confirmingRow)
        hideDeleteConfirmation();
}

// Touches

void UITableView::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    if (!touches.empty()) {
        // The start is kept in window coordinates, which do not shift when the content scrolls
        // under the finger. The row is found in the table's own coordinates and stays the target
        // for the rest of the touch.
        m_touchStart = touches.front()->locationInView(nullptr);
        m_touchRow = indexPathForRowAtPoint(touches.front()->locationInView(sharedAs<UIView>()));
        m_touchSwiped = false;
    }
    UIScrollView::touchesBegan(touches, event);
}

void UITableView::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    // Once a swipe has acted, the rest of the touch does nothing, so one long movement cannot open
    // and close the button in turn.
    if (m_touchSwiped)
        return;
    if (!touches.empty() && !isDragging()) {
        CGPoint location = touches.front()->locationInView(nullptr);
        CGFloat dx = location.x - m_touchStart.x, dy = location.y - m_touchStart.y;
        // The larger part of the movement decides: 30 to the left and 10 down is sideways, while
        // 10 and 30 goes on to the scroll view. An equal amount of both also scrolls. Once the
        // table is being dragged, sideways moves are no longer looked at.
        if (std::fabs(dx) > std::fabs(dy)) {
            // Far enough to the left opens the button on the row where the touch began; far enough
            // to the right closes an open one. A shorter sideways move does neither, but is still
            // kept from the scroll view.
            if (dx <= -SwipeDistance && m_touchRow) {
                m_touchSwiped = true;
                showDeleteConfirmationForRowAtIndexPath(*m_touchRow);
            } else if (dx >= SwipeDistance && m_confirmingRow) {
                m_touchSwiped = true;
                hideDeleteConfirmation();
            }
            // A sideways move never scrolls a table.
            return;
        }
    }
    UIScrollView::touchesMoved(touches, event);
}

void UITableView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    // Asked before the scroll view handles the end of the touch, so that the answer is about the
    // touch still under way.
    bool dragged = touchDidDrag();
    UIScrollView::touchesEnded(touches, event);
    if (m_touchSwiped || dragged)
        return;
    // While a delete button is open, a tap on the table only closes it and selects no row.
    if (m_confirmingRow) {
        hideDeleteConfirmation();
        return;
    }
    // The row is the one under the finger at the start, so a small shift during the tap does not
    // select its neighbor.
    if (m_touchRow)
        tapRow(*m_touchRow);
}

void UITableView::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    // A cancelled touch must not select, so its row is forgotten.
    m_touchRow.reset();
    UIScrollView::touchesCancelled(touches, event);
}
