#pragma once

#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UIView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UILabel;

// UITableViewIndex is the column of section index titles at a table's right edge. The
// titles share its height; a touch, and every move of it, reports the title under the
// finger. Main thread only.
class UITableViewIndex : public UIView {
  public:
    static constexpr CGFloat Width = 15;

    UITableViewIndex();

    const std::vector<std::string>& titles() const { return m_titles; }
    void setTitles(std::vector<std::string> titles);
    void setTitleColor(const UIColor& color);
    // Called with the position of the touched title.
    void setOnSelect(std::function<void(int)> onSelect) { m_onSelect = std::move(onSelect); }
    // The title's position under a point of the index's own coordinates.
    int indexAtPoint(CGPoint point) const;

    void layoutSubviews() override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

  private:
    void report(const UITouchSet& touches);
    std::vector<std::string> m_titles;
    std::vector<std::shared_ptr<UILabel>> m_labels;
    UIColor m_titleColor = UIColor::systemBlueColor();
    std::function<void(int)> m_onSelect;
};
