/*
 * Turns the answers of a data source and a delegate into a table of item frames, and keeps cells
 * only for the items whose frames meet the bounds. reloadData fills m_frames; loadIfNeeded runs it
 * when a reload is pending or the width has changed, and the queries call that first. Layout
 * passes and scrolling go to updateVisibleCells, which hands the view to m_visibleCells as its
 * host; indexPathsInSight, cellToShow, willDisplay and recycle are the host's side of that work.
 * Touches become an item on the way down and a selection on the way up.
 */
#include "Platform/UI/UICollectionView.h"

#include "Platform/Core/Log.h"
#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UITouch.h"

#include <algorithm>

std::shared_ptr<UICollectionView>
UICollectionView::create(CGRect frame, std::shared_ptr<UICollectionViewFlowLayout> layout) {
    auto view = make<UICollectionView>(frame);
    // A null layout keeps the default one made by the constructor.
    if (layout)
        view->m_layout = std::move(layout);
    return view;
}

UICollectionView::UICollectionView() : m_layout(std::make_shared<UICollectionViewFlowLayout>()) {
    setBackgroundColor(UIColor::blackColor());
}

UICollectionView::~UICollectionView() = default;

void UICollectionView::setCollectionViewLayout(std::shared_ptr<UICollectionViewFlowLayout> layout) {
    // Null is replaced by a default layout because m_layout must never be null: reloadData reads
    // it unchecked. Its values are read during a reload, so a property changed on the layout
    // object later shows only after the next one.
    setDrawn(m_layout, layout ? std::move(layout) : std::make_shared<UICollectionViewFlowLayout>());
    m_needsReload = true;
    setNeedsLayout();
}

void UICollectionView::setDataSource(std::weak_ptr<UICollectionViewDataSource> dataSource) {
    m_dataSource = std::move(dataSource);
    m_needsReload = true;
    setNeedsLayout();
}

// Null when no delegate is set, when it is gone, or when the scroll view's delegate is of another
// kind, so callers must test it.
std::shared_ptr<UICollectionViewDelegateFlowLayout> UICollectionView::collectionDelegate() const {
    return std::dynamic_pointer_cast<UICollectionViewDelegateFlowLayout>(delegate());
}

void UICollectionView::setDelegate(std::weak_ptr<UICollectionViewDelegateFlowLayout> delegate) {
    UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(delegate.lock()));
    // Sizes, insets and spacings come from the delegate, so the frames worked out with the old one
    // no longer hold.
    m_needsReload = true;
    setNeedsLayout();
}

void UICollectionView::registerCellBuilder(const std::string& identifier,
                                           std::function<std::shared_ptr<UICollectionViewCell>()> builder) {
    m_reuseQueue.registerBuilder(identifier, std::move(builder));
}

void UICollectionView::registerNib(std::shared_ptr<UINib> nib, const std::string& identifier) {
    m_reuseQueue.registerBuilder(identifier,
                                 UIReusableViewQueue<UICollectionViewCell>::builderFromNib(std::move(nib)));
}

std::shared_ptr<UICollectionViewCell>
UICollectionView::dequeueReusableCellWithReuseIdentifier(const std::string& identifier, const NSIndexPath&) {
    if (auto cell = m_reuseQueue.dequeue(identifier))
        return cell;
    Log::error("UICollectionView: no cell is registered for the reuse identifier \"" + identifier + "\"");
    auto cell = UICollectionViewCell::create();
    // The fallback cell needs its identifier too, because recycle files a cell under the
    // identifier it carries.
    cell->setReuseIdentifier(identifier);
    return cell;
}

void UICollectionView::reloadData() {
    // NOTE: We protect ourselves: the data source may let go of the view while it answers.
    auto self = sharedAs<UICollectionView>();
    for (auto& visible : m_visibleCells.removeAll())
        recycle(visible);
    // Index paths may name other items after a reload, so the selection is dropped. This also
    // happens when a change of width causes the reload.
    m_selected.clear();
    // Cleared before the questions below, not after them: if an answer calls setDataSource or
    // setDelegate, the flag is set again and that request is kept.
    m_needsReload = false;
    std::vector<UICollectionViewFlowLayout::Section> sections;
    auto source = dataSource();
    auto delegate = collectionDelegate();
    // Without a source the count is 0 and the loop, which uses source unchecked, never runs.
    // Negative counts are taken as 0.
    int count = source ? std::max(0, source->numberOfSectionsInCollectionView(*this)) : 0;
    for (int s = 0; s < count; ++s) {
        UICollectionViewFlowLayout::Section section;
        // Each value is chosen on its own: the delegate's answer if it gives one, else the
        // layout's, so a delegate may override the inset and leave the spacing.
        section.inset = (delegate ? delegate->insetForSectionAtIndex(*this, s) : std::nullopt)
                            .value_or(m_layout->sectionInset);
        section.lineSpacing =
            (delegate ? delegate->minimumLineSpacingForSectionAtIndex(*this, s) : std::nullopt)
                .value_or(m_layout->minimumLineSpacing);
        section.interitemSpacing =
            (delegate ? delegate->minimumInteritemSpacingForSectionAtIndex(*this, s) : std::nullopt)
                .value_or(m_layout->minimumInteritemSpacing);
        int items = std::max(0, source->numberOfItemsInSection(*this, s));
        // Every item is measured here, in sight or not, since the content size depends on all of
        // them. A source with 10,000 items means 10,000 size questions per reload, but no cells
        // yet.
        for (int i = 0; i < items; ++i) {
            auto size = delegate
                            ? delegate->sizeForItemAtIndexPath(*this, NSIndexPath::indexPathForItem(i, s))
                            : std::nullopt;
            section.itemSizes.push_back(size.value_or(m_layout->itemSize));
        }
        sections.push_back(std::move(section));
    }
    m_laidOutWidth = bounds().size.width;
    auto result = UICollectionViewFlowLayout::layout(sections, m_laidOutWidth);
    // Stored before the content size is set, so that an offset change following from it would find
    // the new frames.
    m_frames = std::move(result.frames);
    setContentSize(result.contentSize);
    setNeedsLayout();
}

// The laid out width starts at -1, which no real width equals. Afterwards a change from 320 to 480
// reloads, while a change of height alone only alters which items are in sight.
void UICollectionView::loadIfNeeded() {
    if (m_needsReload || bounds().size.width != m_laidOutWidth)
        reloadData();
}

// Checks against the frames as they stand and does not load, so callers that may come before the
// first load call loadIfNeeded first. The section is tested before it is used as an index.
bool UICollectionView::isValid(const NSIndexPath& indexPath) const {
    return indexPath.section >= 0 && indexPath.section < static_cast<int>(m_frames.size()) &&
           indexPath.row >= 0 &&
           indexPath.row < static_cast<int>(m_frames[static_cast<size_t>(indexPath.section)].size());
}

// Item frames and bounds() are compared directly, so both are in content coordinates. All frames
// are scanned and the paths come out in order of section, then item; empty bounds give none.
std::vector<NSIndexPath> UICollectionView::indexPathsInSight() {
    loadIfNeeded();
    CGRect visible = bounds();
    std::vector<NSIndexPath> needed;
    for (size_t s = 0; s < m_frames.size(); ++s)
        for (size_t i = 0; i < m_frames[s].size(); ++i)
            if (!visible.isEmpty() && CGRectIntersectsRect(m_frames[s][i], visible))
                needed.push_back(NSIndexPath::indexPathForItem(static_cast<int>(i), static_cast<int>(s)));
    return needed;
}

void UICollectionView::recycle(const VisibleCell& visible) {
    // The cell waits hidden in the view rather than leaving it: a finger that went down
    // on it keeps reaching the view through it while it drags the items.
    visible.cell->setHidden(true);
    m_reuseQueue.enqueue(visible.cell->reuseIdentifier(), visible.cell);
}

// The path must name an item in m_frames, which is indexed without a check. With no data source
// there is no cell and the answer is null.
std::shared_ptr<UICollectionViewCell> UICollectionView::cellToShow(const NSIndexPath& path) {
    auto source = dataSource();
    if (!source)
        return nullptr;
    auto cell = UIVisibleCellList<UICollectionViewCell>::givenOrBlank(
        source->cellForItemAtIndexPath(*this, path), path, "UICollectionView", "item");
    cell->setFrame(m_frames[static_cast<size_t>(path.section)][static_cast<size_t>(path.item())]);
    // Set both ways, as a reused cell may still carry the look of its last item. This is also how
    // a selected item shows as selected again after scrolling out of sight and back.
    cell->setSelected(m_selected.count(path) != 0);
    // A recycled cell was only hidden and is still a subview, so it need not be added again.
    if (cell->superview().get() != this)
        addSubview(cell);
    return cell;
}

void UICollectionView::willDisplay(const std::shared_ptr<UICollectionViewCell>& cell,
                                   const NSIndexPath& path) {
    if (auto delegate = collectionDelegate())
        delegate->willDisplayCell(*this, cell, path);
}

void UICollectionView::updateVisibleCells() {
    // NOTE: We protect ourselves: the data source may let go of the view while it answers.
    auto self = sharedAs<UICollectionView>();
    m_visibleCells.update(*this);
}

// The first load usually happens here: updating the cells asks for the paths in sight, and that
// calls loadIfNeeded.
void UICollectionView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    updateVisibleCells();
}

void UICollectionView::contentOffsetDidChange() {
    // With a reload pending the old frames are out of date, so the cells wait for the layout pass.
    // Otherwise they follow the scrolling at once.
    if (!m_needsReload)
        updateVisibleCells();
}

int UICollectionView::numberOfSections() {
    loadIfNeeded();
    return static_cast<int>(m_frames.size());
}

// Counts the loaded frames instead of asking the data source, so the answer matches what is laid
// out even if the source has changed since.
int UICollectionView::numberOfItemsInSection(int section) {
    loadIfNeeded();
    if (section < 0 || section >= static_cast<int>(m_frames.size()))
        return 0;
    return static_cast<int>(m_frames[static_cast<size_t>(section)].size());
}

CGRect UICollectionView::frameForItemAtIndexPath(const NSIndexPath& indexPath) {
    loadIfNeeded();
    if (!isValid(indexPath))
        return CGRectZero;
    return m_frames[static_cast<size_t>(indexPath.section)][static_cast<size_t>(indexPath.item())];
}

// The point is in content coordinates. A point in an inset or between items gives nullopt, and
// where frames overlap the first item in order wins.
std::optional<NSIndexPath> UICollectionView::indexPathForItemAtPoint(CGPoint point) {
    loadIfNeeded();
    for (size_t s = 0; s < m_frames.size(); ++s)
        for (size_t i = 0; i < m_frames[s].size(); ++i)
            if (m_frames[s][i].contains(point))
                return NSIndexPath::indexPathForItem(static_cast<int>(i), static_cast<int>(s));
    return std::nullopt;
}

// Does not refresh the visible cells, unlike the queries below, so it answers from the last
// update.
std::optional<NSIndexPath> UICollectionView::indexPathForCell(const UICollectionViewCell& cell) const {
    return m_visibleCells.indexPathOf(cell);
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItemAtIndexPath(const NSIndexPath& indexPath) {
    updateVisibleCells();
    return m_visibleCells.cellAt(indexPath);
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells() {
    updateVisibleCells();
    return m_visibleCells.cells();
}

std::vector<NSIndexPath> UICollectionView::indexPathsForVisibleItems() {
    updateVisibleCells();
    return m_visibleCells.indexPaths();
}

void UICollectionView::scrollToItemAtIndexPath(const NSIndexPath& indexPath, bool animated) {
    CGRect frame = frameForItemAtIndexPath(indexPath);
    // An item that does not exist has the zero rectangle and ends here, as does one with no area.
    if (frame.isEmpty())
        return;
    scrollRectToVisible(frame, animated);
}

// Keeps at most one item selected. It tells the delegate nothing and does not look at
// m_allowsSelection; both belong to tapItem.
void UICollectionView::selectItemAtIndexPath(const NSIndexPath& indexPath, bool) {
    loadIfNeeded();
    if (!isValid(indexPath))
        return;
    // The loop runs over a copy of the paths, so deselecting may erase from m_selected meanwhile.
    for (auto& path : indexPathsForSelectedItems())
        if (path != indexPath)
            deselectItemAtIndexPath(path, false);
    // Inserted before the cell is fetched, because that call may create the cell, and cellToShow
    // reads m_selected.
    m_selected.insert(indexPath);
    if (auto cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(true);
}

// Only a cell in sight has to change now; any other takes its look from m_selected when it is next
// shown.
void UICollectionView::deselectItemAtIndexPath(const NSIndexPath& indexPath, bool) {
    m_selected.erase(indexPath);
    for (auto& visible : m_visibleCells)
        if (visible.indexPath == indexPath)
            visible.cell->setSelected(false);
}

// With item 2 selected, a tap on item 5 asks shouldSelect for 5, then tells didDeselect for 2 and
// didSelect for 5. A refusal leaves the old selection as it was. A tap on the selected item does
// not deselect it, but the delegate is asked and told again.
void UICollectionView::tapItem(const NSIndexPath& indexPath) {
    // The item was noted when the finger went down, and a reload since then may have removed it.
    if (!m_allowsSelection || !isValid(indexPath))
        return;
    // Keeps the view alive if the delegate lets go of it in one of the calls below.
    auto self = sharedAs<UICollectionView>();
    auto delegate = collectionDelegate();
    if (delegate && !delegate->shouldSelectItemAtIndexPath(*this, indexPath))
        return;
    for (auto& path : indexPathsForSelectedItems()) {
        if (path == indexPath)
            continue;
        deselectItemAtIndexPath(path, true);
        if (delegate)
            delegate->didDeselectItemAtIndexPath(*this, path);
    }
    selectItemAtIndexPath(indexPath, true);
    if (delegate)
        delegate->didSelectItemAtIndexPath(*this, indexPath);
}

void UICollectionView::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    // The item is fixed by the place where the first touch goes down; where the finger lifts does
    // not matter as long as it did not drag.
    if (!touches.empty())
        m_touchItem = indexPathForItemAtPoint(touches.front()->locationInView(sharedAs<UIView>()));
    UIScrollView::touchesBegan(touches, event);
}

void UICollectionView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    // Read before the scroll view handles the end of the touch, so the answer is about the touch
    // now ending.
    bool dragged = touchDidDrag();
    UIScrollView::touchesEnded(touches, event);
    if (!dragged && m_touchItem)
        tapItem(*m_touchItem);
    m_touchItem.reset();
}
