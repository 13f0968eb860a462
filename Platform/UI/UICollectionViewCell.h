#pragma once

#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UIView.h"

#include <memory>
#include <string>

// UICollectionViewCell is one item of a collection view. Its contents go into the
// content view, which fills it; a selected or highlighted cell shows its selected
// background view, when it has one, behind the content. The collection view sets its
// frame and tells it when it is reused (prepareForReuse). Main thread only.
class UICollectionViewCell : public UIView {
  public:
    static std::shared_ptr<UICollectionViewCell> create(CGRect frame = CGRectZero) {
        return make<UICollectionViewCell>(frame);
    }
    void initWithFrame(CGRect frame) override;

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }
    // Before the collection view hands the cell out again: selection and highlight go.
    virtual void prepareForReuse();

    std::shared_ptr<UIView> contentView() const { return m_contentView; }
    std::shared_ptr<UIView> backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<UIView> view);
    std::shared_ptr<UIView> selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(std::shared_ptr<UIView> view);

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);

    void layoutSubviews() override;

  private:
    void updateSelectionLook();
    std::string m_reuseIdentifier;
    std::shared_ptr<UIView> m_contentView;
    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIView> m_selectedBackgroundView;
    bool m_selected = false;
    bool m_highlighted = false;
};
