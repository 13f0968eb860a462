#pragma once

#include "Platform/UI/UICollectionViewCell.h"

#include <memory>

class OVWebImageView;

// MaintenanceDetailImageCell is one square photo of a maintenance report's photo grid:
// a remote image view that fills the cell. Laid out by the builder registered under its
// class name.
class MaintenanceDetailImageCell : public UICollectionViewCell {
  public:
    // Owned by the cell's content view.
    std::weak_ptr<OVWebImageView> imageview;

    // Adds nothing to the layout's own set-up. Defined with the layout, so that linking
    // the class links the layout's registration too.
    void awakeFromNib() override;
};
