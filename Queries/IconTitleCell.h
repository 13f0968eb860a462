#pragma once

#include "Platform/UI/UITableViewCell.h"

#include <memory>

class UIImageView;
class UILabel;
class UINib;

// IconTitleCell is a menu row: an icon, a title and a badge that marks an available
// update. It is made from the interface builder of the same name; whoever fills it
// sets the icon, the title, the badge's visibility and the accessory. Main thread only.
class IconTitleCell : public UITableViewCell {
  public:
    static constexpr const char* ReuseIdentifier = "IconTitleCell";
    // The interface of the cell, to register with a table under ReuseIdentifier.
    static std::shared_ptr<UINib> nib();

    std::weak_ptr<UIImageView> iconV;
    std::weak_ptr<UILabel> titleL;
    std::weak_ptr<UIImageView> updateIconView;
};
