/*
 * Keeps the content view filling the cell, and the selected background view in the view tree only
 * while the cell is selected or highlighted. Both flag setters, the reuse reset and a change of
 * that background end in updateSelectionLook, which inserts or removes the view. initWithFrame has
 * to run before any layout, which uses the content view without a null check.
 */
#include "Platform/UI/UICollectionViewCell.h"

void UICollectionViewCell::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    m_contentView = UIView::create(bounds());
    m_contentView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(m_contentView);
}

void UICollectionViewCell::prepareForReuse() {
    m_selected = false;
    m_highlighted = false;
    updateSelectionLook();
}

void UICollectionViewCell::setBackgroundView(std::shared_ptr<UIView> view) {
    replaceBackgroundSubview(m_backgroundView, std::move(view));
}

void UICollectionViewCell::setSelectedBackgroundView(std::shared_ptr<UIView> view) {
    // The old view has to leave the tree before its pointer is replaced, as updateSelectionLook
    // only knows the new one.
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = std::move(view);
    updateSelectionLook();
}

void UICollectionViewCell::setSelected(bool selected) {
    setDrawn(m_selected, selected);
    updateSelectionLook();
}

void UICollectionViewCell::setHighlighted(bool highlighted) {
    setDrawn(m_highlighted, highlighted);
    updateSelectionLook();
}

void UICollectionViewCell::updateSelectionLook() {
    if (!m_selectedBackgroundView)
        return;
    if (m_selected || m_highlighted) {
        // A view already in place is not inserted again.
        if (m_selectedBackgroundView->superview().get() != this)
            insertSubviewBelow(m_selectedBackgroundView, m_contentView);
        m_selectedBackgroundView->setFrame(bounds());
    } else {
        m_selectedBackgroundView->removeFromSuperview();
    }
}

void UICollectionViewCell::layoutSubviews() {
    UIView::layoutSubviews();
    m_contentView->setFrame(bounds());
    if (m_backgroundView)
        m_backgroundView->setFrame(bounds());
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(bounds());
}
