#include "Queries/MaintenanceVC.h"

#include "Account/RechargeVC.h"
#include "Api/RQBalance.h"
#include "Api/RQCarBrand.h"
#include "Api/RQMaintenanceCreateOrder.h"
#include "Api/User.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Settings.h"
#include "Platform/Graphics/NSAttributedString.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/NSLayoutConstraint.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIPhotoAlbum.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITextField.h"
#include "Queries/LayoutPins.h"
#include "Queries/MaintenanceAlertView.h"
#include "Queries/MaintenanceListVC.h"
#include "Queries/OrderPaymentAlert.h"
#include "Util/HUDView.h"
#include "Util/OVBlockActionSheet.h"
#include "Util/OVBlockAlertView.h"
#include "Util/ScreenScale.h"

#include <cstdio>

namespace {

const char* const LicenceSentence =
    "查询该品牌需要完整的车牌号、VIN及发动机号，必须上传车辆行驶证或其他包含上面信息的照片";

} // namespace

MaintenanceVC::~MaintenanceVC() {
    carBrand.reset();
}

void MaintenanceVC::viewDidLoad() {
    OVBaseViewController::viewDidLoad();
    setTitle("查维修");
    setupRightButtonWithTitle("历史记录");
    if (auto label = priceL.lock())
        label->setText("");
    clearUIData();
}

void MaintenanceVC::viewDidAppear(bool animated) {
    OVBaseViewController::viewDidAppear(animated);
    RQBalance::sharedInstance()->updateBalance([](const std::shared_ptr<RQBalance>&) {});
    if (auto label = notiResultInfoL.lock())
        label->setPreferredMaxLayoutWidth(label->frame().size.width);
}

std::string MaintenanceVC::workingHoursText(bool workingHours) {
    return workingHours ? "提示: 现在是工作时间,查询结果将在30分钟内提供!"
                        : "提示：现在是非工作时间，查询结果当天或次日早上9:00提供";
}

void MaintenanceVC::setPriceHeight(CGFloat height) {
    auto constraint = priceLHeightConstraints.lock();
    auto price = priceL.lock();
    UIView::animateWithDuration(1.0, [constraint, price, height, root = view()] {
        if (constraint)
            constraint->setConstant(height);
        root->layoutIfNeeded();
    });
}

void MaintenanceVC::clearUIData() {
    CGFloat s = screenScaleFactor();
    if (auto field = noteF.lock())
        field->setText("");
    carBrand.reset();
    auto brand = brandL.lock();
    if (brand)
        brand->setText("选择车型品牌*");
    setPriceHeight(10 * s);
    if (auto price = priceL.lock())
        price->setText("");
    if (auto image = imageV.lock())
        image->setImage(UIImage::imageNamed("icon_up"));
    if (brand)
        setLabelStarTextRed(*brand);
    if (auto caption = imageInfoL.lock())
        setLabelStarTextRed(*caption);
    if (auto line = notiResultInfoL.lock())
        line->setText(
            workingHoursText(MaintenanceAlertView::isWorkingHour(MaintenanceAlertView::currentHour())));
    isselectedImage = false;
}

void MaintenanceVC::setLabelStarTextRed(UILabel& label) {
    NSAttributedString text(label.text());
    size_t length = text.length();
    if (length == 0)
        return;
    text.addForegroundColor(UIColor::darkGrayColor(), NSMakeRange(0, length - 1));
    text.addForegroundColor(UIColor::redColor(), NSMakeRange(length - 1, 1));
    label.setAttributedText(text);
}

void MaintenanceVC::rightAction(const std::shared_ptr<UIControl>&) {
    clearUIData();
    auto list = OVBaseViewController::make<MaintenanceListVC>();
    list->historyType = 0;
    if (auto navigation = navigationController())
        navigation->pushViewController(list, true);
}

void MaintenanceVC::gotoCarBrand(const std::shared_ptr<UIControl>&) {
    auto picker = OVBaseViewController::make<CarBrandVC>();
    picker->selectPageType = 0;
    picker->selectType = 0;
    picker->delegate = std::static_pointer_cast<CarBrandVCDelegate>(sharedAs<MaintenanceVC>());
    if (auto navigation = navigationController())
        navigation->pushViewController(picker, true);
}

std::string MaintenanceVC::brandNotice(int32_t warranty, int32_t service, int32_t accident,
                                       int32_t needsLicence) {
    std::string notice;
    int flags = (warranty ? 4 : 0) | (service ? 2 : 0) | (accident ? 1 : 0);
    switch (flags) {
    case 4:
        notice = "该品牌仅支持保修记录全国联网查询,不支持保养、事故记录查询,是否继续?";
        break;
    case 2:
        notice = "该品牌保养仅支持保养记录全国联网查询,不支持保修、事故记录查询,是否继续?";
        break;
    case 1:
        notice = "该品牌仅支持事故记录全国联网查询,不支持保修、保养记录查询,是否继续?";
        break;
    case 6:
        notice = "该品牌仅支持保修、保养记录全国联网查询,不支持事故记录查询,是否继续?";
        break;
    case 5:
        notice = "该品牌仅支持保修、事故记录全国联网查询,不支持保养记录查询,是否继续?";
        break;
    case 3:
        notice = "该品牌仅支持保养、事故记录全国联网查询,不支持保修记录查询,是否继续?";
        break;
    default:
        break;
    }
    if (needsLicence) {
        if (!notice.empty())
            notice = notice.substr(0, notice.find(',')) + ".";
        notice += LicenceSentence;
    }
    return notice;
}

void MaintenanceVC::selectedCarBrand(const std::shared_ptr<RQCarBrand>& brand) {
    if (!brand)
        return;
    if (auto navigation = navigationController())
        navigation->popToViewController(sharedAs<UIViewController>(), true);
    carBrand = brand;
    if (auto label = brandL.lock())
        label->setText(brand->name.str().value_or(""));
    char price[64];
    std::snprintf(price, sizeof price, "¥：%.2f", double(brand->serviceMoney));
    if (auto label = priceL.lock())
        label->setText(price);
    setPriceHeight(60 * screenScaleFactor());
    std::string notice = brandNotice(brand->isSupportBaoxiu, brand->isSupportBaoyang, brand->isSupportShigu,
                                     brand->isNeedDriveLicense);
    if (!notice.empty())
        OVBlockAlertView::create("", notice, {}, std::nullopt, {"我知道了"})->show();
}

void MaintenanceVC::selectImageAction(const std::shared_ptr<UIControl>&) {
    if (auto field = noteF.lock())
        field->resignFirstResponder();
    auto sheet = OVBlockActionSheet::create("", {}, "取消", std::nullopt, {"拍照", "相册"});
    std::weak_ptr<MaintenanceVC> weak = sharedAs<MaintenanceVC>();
    sheet->setClickBlock([weak](OVBlockActionSheet&, int index) {
        RunLoop::main().post([weak, index] {
            if (auto form = weak.lock())
                form->clickedButtonAtIndex(index);
        });
    });
    sheet->showInView(view());
}

void MaintenanceVC::clickedButtonAtIndex(int buttonIndex) {
    UIImagePickerControllerSourceType source;
    if (buttonIndex == 0) {
        if (!UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceTypeCamera)) {
            showMessage("该设备不支持相机功能");
            return;
        }
        source = UIImagePickerControllerSourceTypeCamera;
    } else if (buttonIndex == 1) {
        source = UIImagePickerControllerSourceTypePhotoLibrary;
    } else {
        return;
    }
    auto picker = UIImagePickerController::create();
    picker->setSourceType(source);
    picker->setAllowsEditing(false);
    picker->setDelegate(sharedAs<MaintenanceVC>());
    if (auto navigation = navigationController())
        navigation->presentViewController(picker, true);
}

void MaintenanceVC::didFinishPickingMediaWithInfo(UIImagePickerController&, const UIImagePickerInfo& info) {
    if (auto navigation = navigationController())
        navigation->dismissViewControllerAnimated(true);
    auto found = info.find(UIImagePickerControllerOriginalImage);
    if (found == info.end() || !found->second)
        return;
    if (auto image = imageV.lock())
        image->setImage(found->second);
    isselectedImage = true;
    UIImageWriteToSavedPhotosAlbum(found->second);
}

void MaintenanceVC::imagePickerControllerDidCancel(UIImagePickerController&) {
    if (auto navigation = navigationController())
        navigation->dismissViewControllerAnimated(true);
}

void MaintenanceVC::willShowViewController(UINavigationController&, const std::shared_ptr<UIViewController>&,
                                           bool animated) {
    UIApplication::sharedApplication()->setStatusBarStyle(UIStatusBarStyleLightContent, animated);
}

void MaintenanceVC::touchesBegan(const UITouchSet&, UIEvent*) {
    view()->endEditing(true);
}

void MaintenanceVC::showMessage(const std::string& text) {
    HUDView::showMessageToView(view(), text, std::nullopt, true, 1.5);
}

void MaintenanceVC::commit(const std::shared_ptr<UIControl>&) {
    if (!carBrand) {
        showMessage("请选择车型品牌");
        return;
    }
    if (!isselectedImage) {
        showMessage("请上传车辆行驶证或车辆铭牌");
        return;
    }
    auto user = User::currentUser();
    float balance = user ? user->remainMoney : 0;
    float price = carBrand->serviceMoney;
    if (OrderPaymentAlert::isShort(price, balance)) {
        std::weak_ptr<MaintenanceVC> weak = sharedAs<MaintenanceVC>();
        OrderPaymentAlert::showShortfall(sharedAs<UIViewController>(),
                                         OrderPaymentAlert::shortfallMessage(balance), price - balance,
                                         [weak] {
                                             if (auto form = weak.lock()) {
                                                 form->commitMaintenanceOrder(false);
                                                 form->rightAction(nullptr);
                                             }
                                         });
        return;
    }
    HUDView::dismissAllHud();
    m_submitting = HUDView::showLoadingToView(view(), "正在提交...", std::nullopt, false);
    commitMaintenanceOrder(true);
}

void MaintenanceVC::commitMaintenanceOrder(bool pay) {
    if (!carBrand)
        return;
    auto request = std::make_shared<RQMaintenanceCreateOrder>();
    reqQueue.push_back(request);
    auto field = noteF.lock();
    request->mark = Value(field ? field->text() : std::string());
    request->brandId = carBrand->Id;
    if (auto image = imageV.lock())
        request->images = image->image();
    float price = carBrand->serviceMoney;
    std::weak_ptr<MaintenanceVC> weak = sharedAs<MaintenanceVC>();
    request->startPostWithBlock(
        [weak, pay, price](const std::shared_ptr<RQBase>& answer, const auto&, const auto&) {
            auto form = weak.lock();
            if (!form)
                return;
            // Only the overlay this road showed goes: the unpaid road shows none, and the
            // request's own failure message stays.
            if (auto overlay = form->m_submitting.lock())
                overlay->hide();
            auto order = std::static_pointer_cast<RQMaintenanceCreateOrder>(answer);
            if (order->isRequestSuccess) {
                if (pay)
                    form->sendPayOrderRequestWithObject(order);
                return;
            }
            if (!order->isNeedRecharge)
                return;
            auto user = User::currentUser();
            float balance = user ? user->remainMoney : 0;
            float missing = price > balance ? price - balance : price;
            // The unpaid road already shows the history list: its "取消" opens no second
            // one, and "立即充值" opens the recharge screen over it.
            std::function<void()> onCancel;
            if (pay)
                onCancel = [weak] {
                    if (auto again = weak.lock())
                        again->rightAction(nullptr);
                };
            OrderPaymentAlert::showShortfall(form, "很抱歉！您的余额不足，不足以支付本次查询，请充值",
                                             missing, std::move(onCancel));
        });
}

void MaintenanceVC::sendPayOrderRequestWithObject(const std::shared_ptr<RQMaintenanceCreateOrder>& order) {
    if (!order || !carBrand)
        return;
    std::weak_ptr<MaintenanceVC> weak = sharedAs<MaintenanceVC>();
    auto openHistory = [weak] {
        if (auto form = weak.lock())
            form->rightAction(nullptr);
    };
    OrderPaymentAlert::confirmAndPay(sharedAs<UIViewController>(), carBrand->serviceMoney, order->orderNo,
                                     openHistory, openHistory);
}

namespace {

std::shared_ptr<UIView> whiteRow() {
    auto row = UIView::create();
    row->setBackgroundColor(UIColor::whiteColor());
    return row;
}

// The form: the brand row, the price, the remark, the photo field with its caption, the
// working-hours line and the submit button, stacked from the top.
UINibRegistration maintenanceVCLayout("MaintenanceVC", [](UINibContext& context) {
    using namespace LayoutPins;
    auto form = context.ownerAs<MaintenanceVC>();
    CGFloat s = screenScaleFactor();
    CGRect bounds = UIScreen::mainScreen()->bounds();
    auto root = UIView::create(bounds);
    root->setBackgroundColor(UIColor(240 / 255.0, 240 / 255.0, 240 / 255.0));
    const CGFloat margin = 12 * s;
    auto stretch = [&](const std::shared_ptr<UIView>& view, CGFloat inset) {
        pin(root, view, NSLayoutAttributeLeading, root, NSLayoutAttributeLeading, inset);
        pin(root, view, NSLayoutAttributeTrailing, root, NSLayoutAttributeTrailing, -inset);
    };

    auto brandRow = UIButton::buttonWithType(UIButtonTypeCustom);
    brandRow->setBackgroundColor(UIColor::whiteColor());
    root->addSubview(brandRow);
    stretch(brandRow, 0);
    pin(root, brandRow, NSLayoutAttributeTop, root, NSLayoutAttributeTop, 10 * s);
    size(brandRow, NSLayoutAttributeHeight, 50 * s);
    context.outlet("brandButton", brandRow);
    auto brand = label(16 * s, UIColor::darkGrayColor());
    brand->setUserInteractionEnabled(false);
    brand->setFrame(CGRectMake(margin, 0, bounds.size.width - 50 * s, 50 * s));
    brandRow->addSubview(brand);
    auto chevron = UIImageView::createWithImage(UIImage::imageNamed("icon_arrow"));
    chevron->setFrame(CGRectMake(bounds.size.width - 24 * s, 16.5 * s, 10 * s, 17 * s));
    brandRow->addSubview(chevron);

    auto price = label(22 * s, UIColor::redColor());
    price->setTextAlignment(NSTextAlignmentCenter);
    price->setClipsToBounds(true);
    root->addSubview(price);
    stretch(price, 0);
    pin(root, price, NSLayoutAttributeTop, brandRow, NSLayoutAttributeBottom, 0);
    auto priceHeight = size(price, NSLayoutAttributeHeight, 10 * s);

    auto noteRow = whiteRow();
    root->addSubview(noteRow);
    stretch(noteRow, 0);
    pin(root, noteRow, NSLayoutAttributeTop, price, NSLayoutAttributeBottom, 0);
    size(noteRow, NSLayoutAttributeHeight, 50 * s);
    auto noteTitle = label(16 * s, UIColor::darkGrayColor());
    noteTitle->setText("备注");
    noteTitle->setFrame(CGRectMake(margin, 0, 50 * s, 50 * s));
    noteRow->addSubview(noteTitle);
    auto note =
        UITextField::create(CGRectMake(margin + 50 * s, 0, bounds.size.width - 2 * margin - 50 * s, 50 * s));
    note->setPlaceholder("选填，如车牌号或朋友的车");
    note->setFont(UIFont::systemFontOfSize(15 * s));
    noteRow->addSubview(note);

    auto caption = label(16 * s, UIColor::darkGrayColor());
    caption->setText("上传车辆行驶证或车辆铭牌*");
    root->addSubview(caption);
    stretch(caption, margin);
    pin(root, caption, NSLayoutAttributeTop, noteRow, NSLayoutAttributeBottom, 10 * s);
    size(caption, NSLayoutAttributeHeight, 30 * s);

    auto photo = UIImageView::create();
    photo->setContentMode(UIViewContentModeScaleAspectFit);
    photo->setBackgroundColor(UIColor::whiteColor());
    root->addSubview(photo);
    pin(root, photo, NSLayoutAttributeCenterX, root, NSLayoutAttributeCenterX, 0);
    pin(root, photo, NSLayoutAttributeTop, caption, NSLayoutAttributeBottom, 4 * s);
    size(photo, NSLayoutAttributeWidth, 200 * s);
    size(photo, NSLayoutAttributeHeight, 140 * s);
    auto photoButton = UIButton::buttonWithType(UIButtonTypeCustom);
    root->addSubview(photoButton);
    pin(root, photoButton, NSLayoutAttributeCenterX, photo, NSLayoutAttributeCenterX, 0);
    pin(root, photoButton, NSLayoutAttributeTop, caption, NSLayoutAttributeBottom, 4 * s);
    size(photoButton, NSLayoutAttributeWidth, 200 * s);
    size(photoButton, NSLayoutAttributeHeight, 140 * s);
    context.outlet("photoButton", photoButton);

    auto hours = label(13 * s, UIColor(245 / 255.0, 150 / 255.0, 30 / 255.0));
    hours->setNumberOfLines(0);
    root->addSubview(hours);
    stretch(hours, margin);
    pin(root, hours, NSLayoutAttributeTop, photo, NSLayoutAttributeBottom, 12 * s);

    auto submit = blueButton("提交查询", 17 * s, 5);
    root->addSubview(submit);
    stretch(submit, margin);
    pin(root, submit, NSLayoutAttributeTop, hours, NSLayoutAttributeBottom, 16 * s);
    size(submit, NSLayoutAttributeHeight, 44 * s);
    context.outlet("commitButton", submit);

    if (form) {
        form->brandL = context.outlet("brandL", brand);
        form->priceL = context.outlet("priceL", price);
        form->priceLHeightConstraints = priceHeight;
        form->noteF = context.outlet("noteF", note);
        form->imageInfoL = context.outlet("imageInfoL", caption);
        form->imageV = context.outlet("imageV", photo);
        form->notiResultInfoL = context.outlet("notiResultInfoL", hours);
        brandRow->addTarget(form, &MaintenanceVC::gotoCarBrand, UIControlEventTouchUpInside);
        photoButton->addTarget(form, &MaintenanceVC::selectImageAction, UIControlEventTouchUpInside);
        submit->addTarget(form, &MaintenanceVC::commit, UIControlEventTouchUpInside);
    }
    context.addTopLevelObject(root);
});

} // namespace
