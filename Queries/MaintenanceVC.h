#pragma once

#include "Platform/UI/UIImagePickerController.h"
#include "Platform/UI/UINavigationController.h"
#include "Queries/CarBrandVC.h"
#include "Util/OVBaseViewController.h"

#include <memory>
#include <string>

class HUDView;
class NSLayoutConstraint;
class RQCarBrand;
class RQMaintenanceCreateOrder;
class UIImageView;
class UILabel;
class UITextField;

// MaintenanceVC is the maintenance query's form: a brand from the car picker, an
// optional remark and one photo of the registration or name plate. Submitting checks
// the inputs in order, compares the price with the stored balance, creates the order
// and pays it after a confirmation, or offers the recharge screen with the missing
// amount. Every road that completes ends in the maintenance history list with the form
// emptied. Main thread only.
class MaintenanceVC : public OVBaseViewController,
                      public CarBrandVCDelegate,
                      public UIImagePickerControllerDelegate,
                      public UINavigationControllerDelegate {
  public:
    std::weak_ptr<UILabel> brandL;
    std::weak_ptr<UITextField> noteF;
    std::weak_ptr<UILabel> priceL;
    std::weak_ptr<UIImageView> imageV;
    std::weak_ptr<NSLayoutConstraint> priceLHeightConstraints;
    std::weak_ptr<UILabel> notiResultInfoL;
    std::weak_ptr<UILabel> imageInfoL;
    std::shared_ptr<RQCarBrand> carBrand;
    bool isselectedImage = false;

    ~MaintenanceVC() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void clearUIData();
    static void setLabelStarTextRed(UILabel& label);
    void rightAction(const std::shared_ptr<UIControl>& sender) override;
    void gotoCarBrand(const std::shared_ptr<UIControl>& sender);
    void selectedCarBrand(const std::shared_ptr<RQCarBrand>& brand) override;
    void selectImageAction(const std::shared_ptr<UIControl>& sender);
    void clickedButtonAtIndex(int buttonIndex);
    void didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                       const UIImagePickerInfo& info) override;
    void imagePickerControllerDidCancel(UIImagePickerController& picker) override;
    void willShowViewController(UINavigationController& navigationController,
                                const std::shared_ptr<UIViewController>& viewController,
                                bool animated) override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void commit(const std::shared_ptr<UIControl>& sender);
    void commitMaintenanceOrder(bool pay);
    void sendPayOrderRequestWithObject(const std::shared_ptr<RQMaintenanceCreateOrder>& order);

    // The brand notice: what the brand's records cover, shortened to its first clause
    // and followed by the licence sentence when the brand needs the licence; empty when
    // there is nothing to say.
    static std::string brandNotice(int32_t warranty, int32_t service, int32_t accident, int32_t needsLicence);
    // The form's working-hours line.
    static std::string workingHoursText(bool workingHours);

  private:
    void setPriceHeight(CGFloat height);
    void showMessage(const std::string& text);

    std::weak_ptr<HUDView> m_submitting;
};
