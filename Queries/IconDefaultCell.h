#pragma once

#include "Platform/UI/UITableViewCell.h"

#include <memory>

class UIImageView;
class UILabel;

// IconDefaultCell is a home entry: its icon, its title and a grey subtitle. Its views
// come from the interface file of the same name.
class IconDefaultCell : public UITableViewCell {
  public:
    std::weak_ptr<UIImageView> iconV;
    std::weak_ptr<UILabel> titleL;
    std::weak_ptr<UILabel> subTitleL;

    // Nothing beyond the platform's behaviour.
    void awakeFromNib() override;
    void setSelected(bool selected, bool animated) override;
};
