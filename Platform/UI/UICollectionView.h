#pragma once

#include "Platform/UI/NSIndexPath.h"
#include "Platform/UI/UICollectionViewCell.h"
#include "Platform/UI/UICollectionViewFlowLayout.h"
#include "Platform/UI/UIReusableViewQueue.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UIVisibleCellList.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class UICollectionView;
class UINib;

// What a collection view asks for its items. Held weakly.
class UICollectionViewDataSource {
  public:
    virtual ~UICollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(UICollectionView& /*collectionView*/) { return 1; }
    virtual int numberOfItemsInSection(UICollectionView& collectionView, int section) = 0;
    virtual std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                         const NSIndexPath& indexPath) = 0;
};

// What a collection view with a flow layout tells its delegate and asks it. An
// operation that answers nothing leaves the layout's own value. Held weakly.
class UICollectionViewDelegateFlowLayout : public UIScrollViewDelegate {
  public:
    virtual std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView& /*collectionView*/,
                                                         const NSIndexPath& /*indexPath*/) {
        return std::nullopt;
    }
    virtual std::optional<UIEdgeInsets> insetForSectionAtIndex(UICollectionView& /*collectionView*/,
                                                               int /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<CGFloat> minimumLineSpacingForSectionAtIndex(UICollectionView& /*collectionView*/,
                                                                       int /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<CGFloat>
    minimumInteritemSpacingForSectionAtIndex(UICollectionView& /*collectionView*/, int /*section*/) {
        return std::nullopt;
    }
    virtual bool shouldSelectItemAtIndexPath(UICollectionView& /*collectionView*/,
                                             const NSIndexPath& /*indexPath*/) {
        return true;
    }
    virtual void didSelectItemAtIndexPath(UICollectionView& /*collectionView*/,
                                          const NSIndexPath& /*indexPath*/) {}
    virtual void didDeselectItemAtIndexPath(UICollectionView& /*collectionView*/,
                                            const NSIndexPath& /*indexPath*/) {}
    virtual void willDisplayCell(UICollectionView& /*collectionView*/,
                                 const std::shared_ptr<UICollectionViewCell>& /*cell*/,
                                 const NSIndexPath& /*indexPath*/) {}
};

// UICollectionView shows items in a grid laid out by its flow layout, scrolling
// vertically. On its first layout, or on reloadData, it asks its data source for the
// sections and items and its delegate for each item's size and each section's inset
// and spacing; then only the items that intersect the visible area get a cell
// (cellForItemAtIndexPath), which goes back to the reuse queue of its identifier when
// it scrolls out of sight. Cells are made from the builder registered for their reuse
// identifier. cellForItemAtIndexPath answers null for an item out of sight. A tap on
// an item asks shouldSelectItemAtIndexPath, deselects the item selected before and
// tells didSelectItemAtIndexPath. Main thread only.
class UICollectionView : public UIScrollView, private UIVisibleCellList<UICollectionViewCell>::Host {
  public:
    static std::shared_ptr<UICollectionView>
    create(CGRect frame, std::shared_ptr<UICollectionViewFlowLayout> layout = nullptr);
    UICollectionView();
    ~UICollectionView() override;

    std::shared_ptr<UICollectionViewFlowLayout> collectionViewLayout() const { return m_layout; }
    void setCollectionViewLayout(std::shared_ptr<UICollectionViewFlowLayout> layout);

    std::shared_ptr<UICollectionViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<UICollectionViewDataSource> dataSource);
    // The scroll view's delegate, when it is a collection delegate.
    std::shared_ptr<UICollectionViewDelegateFlowLayout> collectionDelegate() const;
    void setDelegate(std::weak_ptr<UICollectionViewDelegateFlowLayout> delegate);

    void registerCellBuilder(const std::string& identifier,
                             std::function<std::shared_ptr<UICollectionViewCell>()> builder);
    void registerNib(std::shared_ptr<UINib> nib, const std::string& identifier);
    template <class Cell> void registerClass(const std::string& identifier) {
        registerCellBuilder(identifier, []() { return UIView::make<Cell>(); });
    }
    // A waiting cell, else a new one from the registered builder. An unregistered
    // identifier is a programming error (logged), answered with a plain cell.
    std::shared_ptr<UICollectionViewCell>
    dequeueReusableCellWithReuseIdentifier(const std::string& identifier, const NSIndexPath& indexPath);

    void reloadData();
    int numberOfSections();
    int numberOfItemsInSection(int section);
    // Where an item lies in the content; the zero rectangle for an item that does not exist.
    CGRect frameForItemAtIndexPath(const NSIndexPath& indexPath);
    std::optional<NSIndexPath> indexPathForItemAtPoint(CGPoint point);
    std::optional<NSIndexPath> indexPathForCell(const UICollectionViewCell& cell) const;
    // The cell of a visible item; null for an item out of sight.
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const NSIndexPath& indexPath);
    std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells();
    std::vector<NSIndexPath> indexPathsForVisibleItems();
    void scrollToItemAtIndexPath(const NSIndexPath& indexPath, bool animated);

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    std::vector<NSIndexPath> indexPathsForSelectedItems() const {
        return {m_selected.begin(), m_selected.end()};
    }
    void selectItemAtIndexPath(const NSIndexPath& indexPath, bool animated);
    void deselectItemAtIndexPath(const NSIndexPath& indexPath, bool animated);

    void layoutSubviews() override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

  protected:
    void contentOffsetDidChange() override;

  private:
    using VisibleCell = UIVisibleCellList<UICollectionViewCell>::Entry;
    void loadIfNeeded();
    void updateVisibleCells();
    void recycle(const VisibleCell& visible) override;
    std::vector<NSIndexPath> indexPathsInSight() override;
    std::shared_ptr<UICollectionViewCell> cellToShow(const NSIndexPath& indexPath) override;
    void willDisplay(const std::shared_ptr<UICollectionViewCell>& cell,
                     const NSIndexPath& indexPath) override;
    void tapItem(const NSIndexPath& indexPath);
    bool isValid(const NSIndexPath& indexPath) const;

    std::shared_ptr<UICollectionViewFlowLayout> m_layout;
    std::weak_ptr<UICollectionViewDataSource> m_dataSource;
    UIReusableViewQueue<UICollectionViewCell> m_reuseQueue;
    bool m_needsReload = true;
    CGFloat m_laidOutWidth = -1;
    std::vector<std::vector<CGRect>> m_frames;
    UIVisibleCellList<UICollectionViewCell> m_visibleCells;
    bool m_allowsSelection = true;
    std::set<NSIndexPath> m_selected;
    std::optional<NSIndexPath> m_touchItem;
};
