#include "Queries/MaintenanceDetailImageCell.h"

#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UINib.h"
#include "Util/OVWebImageView.h"

namespace {

// The cell's interface file: a photo that fills the cell, cropped to its square, on a
// light grey ground while it loads.
UINibRegistration maintenanceDetailImageCellLayout("MaintenanceDetailImageCell", [](UINibContext& context) {
    auto cell = UIView::make<MaintenanceDetailImageCell>(CGRectMake(0, 0, 90, 90));
    auto imageView = OVWebImageView::create(cell->contentView()->bounds());
    imageView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    imageView->setContentMode(UIViewContentModeScaleAspectFill);
    imageView->setClipsToBounds(true);
    imageView->setBackgroundColor(UIColor(235 / 255.0, 235 / 255.0, 235 / 255.0));
    imageView->layer().setCornerRadius(2);
    cell->contentView()->addSubview(imageView);
    cell->imageview = context.outlet("imageview", imageView);
    context.addTopLevelObject(cell);
});

} // namespace

void MaintenanceDetailImageCell::awakeFromNib() {
    UICollectionViewCell::awakeFromNib();
}
