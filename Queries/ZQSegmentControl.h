#pragma once

#include "Platform/Graphics/NSAttributedString.h"
#include "Platform/Graphics/UIColor.h"
#include "Platform/UI/UIView.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class UIButton;
class ZQSegmentControl;

// Told of every tap on a tab, also on the tab already selected.
class ZQSegmentControlDelegate {
  public:
    virtual ~ZQSegmentControlDelegate() = default;
    virtual void clickedAtIndex(ZQSegmentControl& /*control*/, long /*index*/,
                                const std::shared_ptr<UIButton>& /*button*/) {}
};

// A tab title: plain text takes the strip's colours, attributed text keeps its own.
using ZQSegmentTitle = std::variant<std::string, NSAttributedString>;

// ZQSegmentControl is a row of equal-width tab buttons built once from its lists of
// titles and image names, with an optional coloured line that slides under the tapped
// tab. Set the properties, call initSegmentControl once, add it to a view. Tab i's
// button has the tag 1111 + i; the number of tabs is the longest of the title and
// image-name lists. Setting titles after building re-applies them to the built tabs
// and leaves the selection and the line alone. The delegate is not owned. Main thread
// only.
class ZQSegmentControl : public UIView {
  public:
    static constexpr int FirstTag = 1111;
    static constexpr double LineAnimationDuration = 0.25;

    static std::shared_ptr<ZQSegmentControl> create(CGRect frame) { return make<ZQSegmentControl>(frame); }

    std::weak_ptr<ZQSegmentControlDelegate> delegate;
    std::string backgroundImage;
    std::vector<std::string> normalImages;
    std::vector<std::string> highlightImages;
    std::optional<UIColor> colorN;
    std::optional<UIColor> colorH;
    std::optional<UIColor> bottomLineColor;
    std::shared_ptr<UIView> bottomLine;
    std::vector<std::shared_ptr<UIButton>> buttons;

    const std::vector<ZQSegmentTitle>& titles() const { return m_titles; }
    void setTitles(std::vector<ZQSegmentTitle> titles);
    void reloadTitles();
    void initSegmentControl();
    void setSelectedBtnAnIndex(long index);
    void clickedButton(const std::shared_ptr<UIButton>& button);

  private:
    size_t tabCount() const;
    void applyTitle(UIButton& button, const ZQSegmentTitle& title) const;

    std::vector<ZQSegmentTitle> m_titles;
};
