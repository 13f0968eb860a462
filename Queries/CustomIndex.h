#pragma once

#include "Platform/UI/UIView.h"

#include <memory>
#include <string>
#include <vector>

class CustomIndex;

// What the letter strip reports while a finger is on it, and where its letters come from.
class CustomIndexDelegate {
  public:
    virtual ~CustomIndexDelegate() = default;
    virtual void didSelectSectionAtIndex(CustomIndex& indexView, int index, const std::string& title) = 0;
    virtual void indexViewTouchesBegan(CustomIndex& indexView) = 0;
    virtual void indexViewTouchesEnd(CustomIndex& indexView) = 0;
    virtual std::vector<std::string> indexViewTitle(CustomIndex& indexView) = 0;
};

// CustomIndex is a column of letters drawn as text layers that share the strip's whole
// height in equal bands. A finger that touches or moves over it reports the letter of
// its band (clamped to the first and last); lifting it reports the end. A strip without
// letters reports index 0 with no title. The delegate is not owned. Main thread only.
class CustomIndex : public UIView {
  public:
    static std::shared_ptr<CustomIndex> create(CGRect frame) { return make<CustomIndex>(frame); }

    std::vector<std::string> letters;
    CGFloat letterHeight = 0;

    std::shared_ptr<CustomIndexDelegate> indexViewDelegate() const { return m_delegate.lock(); }
    // Stores the delegate, takes the letters from it and draws them.
    void setIndexViewDelegate(std::weak_ptr<CustomIndexDelegate> delegate);
    void createIndexes();
    std::shared_ptr<CALayer> textLayerWithSize(CGFloat size, const std::string& string, CGRect frame) const;

    // The letter under a vertical position in the strip.
    static int indexForPosition(CGFloat y, CGFloat letterHeight, size_t letterCount);

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

  private:
    void sendEventToDelegate(const UITouchSet& touches);
    std::weak_ptr<CustomIndexDelegate> m_delegate;
};
