/*
 * Shows the report of one order in one of three forms: a native page with remarks and photos, a
 * web page, or a failure card. reportForOrder chooses the form from the order's status and stores
 * it in detailType, which steers everything after it. The layout builds all three parts;
 * viewDidLoad then sends the request and drops the two parts not needed. When the answer arrives,
 * reportDidLoad fills the remaining part, measuring its texts and writing the heights into
 * constraints kept from the layout. The request stays in detailRq, where the photo grid and the
 * image browser read from it.
 */
#include "Queries/SearchDeatilVC.h"

#include "Account/BalanceVC.h"
#include "Api/OrderState.h"
#include "Api/RQMaintenanceDetail.h"
#include "Api/RQMaintenanceHistory.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/NSLayoutConstraint.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UIWindow.h"
#include "Queries/ImageBrowseVC.h"
#include "Queries/LayoutPins.h"
#include "Queries/MaintenanceDetailImageCell.h"
#include "Util/HUDView.h"
#include "Util/OVWebImageView.h"
#include "Util/ScreenScale.h"

#include <algorithm>
#include <cmath>

namespace {

const UIColor kBlue(0, 140 / 255.0, 221 / 255.0);
const UIColor kText(51 / 255.0, 51 / 255.0, 51 / 255.0);
const UIColor kLine(230 / 255.0, 230 / 255.0, 230 / 255.0);

// Space the native report's result block gives, besides the remark and the grid: its
// title bar, the gap and the photo title above the grid, the remark's padding and the
// bottom margin.
constexpr CGFloat kResultTitleHeight = 39;
// The 10 points about the photo caption: a little above it, where the remark's own
// padding already stands, and the rest between it and the photos.
constexpr CGFloat kPhotoTitleGap = 4;
// The pins in buildNativeReport and the height sum in showNativeReport share these constants. A
// gap added to one of them has to be added to the other, or the grid gets the wrong height.
constexpr CGFloat kPhotoGridGap = 6;
constexpr CGFloat kPhotoTitleHeight = 14;
// Added to the measured text height to give the remark label's height, so an empty remark still
// takes 13 points.
constexpr CGFloat kRemarkPadding = 13;
constexpr CGFloat kResultBottom = 5;
// The failure card's refund note stands apart from the remark above it and from the
// button's line below it, as the card's rows stand apart from each other.
constexpr CGFloat kRefundNoteGap = 8;
// Room left of and right of the grid and between its photos: 15 + 10 + 10 + 15.
constexpr CGFloat kGridMargins = 50;
// Two of these gaps are contained in kGridMargins, so a change here needs the same change there to
// keep three photos in a row.
constexpr CGFloat kGridSpacing = 10;

using LayoutPins::pin;

// Returns the constraint so that callers whose height depends on loaded text can keep it and
// change it later; the others ignore it.
std::shared_ptr<NSLayoutConstraint> fixHeight(const std::shared_ptr<UIView>& view, CGFloat height) {
    return LayoutPins::size(view, NSLayoutAttributeHeight, height);
}

// Pins the view's left and right edges inside its container, `inset` from each side.
void pinSides(const std::shared_ptr<UIView>& container, const std::shared_ptr<UIView>& view, CGFloat inset) {
    pin(container, view, NSLayoutAttributeLeft, container, NSLayoutAttributeLeft, inset);
    // The constant is added to the container's right edge, so an inset from the right must be
    // negative. With 15 in a container 320 wide the view runs from 15 to 305.
    pin(container, view, NSLayoutAttributeRight, container, NSLayoutAttributeRight, -inset);
}

using LayoutPins::label;

// A section title with the accent bar at its left and a line under it.
std::shared_ptr<UIView> titleBar(const std::string& text, CGFloat width, CGFloat height) {
    auto bar = UIView::create(CGRectMake(0, 0, width, height));
    bar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    // The 16-point accent bar is centred in the title bar: with a height of 40 it begins at 12.
    auto accent = UIView::create(CGRectMake(15, (height - 16) / 2, 3, 16));
    accent->setBackgroundColor(kBlue);
    bar->addSubview(accent);
    auto title = label(15, kText);
    title->setFont(UIFont::boldSystemFontOfSize(15));
    title->setFrame(CGRectMake(26, 0, width - 40, height));
    title->setText(text);
    bar->addSubview(title);
    auto line = UIView::create(CGRectMake(0, height - 1, width, 1));
    line->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    line->setBackgroundColor(kLine);
    bar->addSubview(line);
    return bar;
}

// Builds the part in the order of its nesting: scroll view, content block, report block, then the
// summary and the result block. The heights given here are starting values. showNativeReport
// replaces those that depend on the answer, through the constraints stored in the owner.
void buildNativeReport(UINibContext& context, SearchDeatilVC& owner, const std::shared_ptr<UIView>& root) {
    const CGFloat width = root->bounds().size.width;
    const CGFloat s = screenScaleFactor();
    auto scroll = UIScrollView::create(root->bounds());
    scroll->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    scroll->setBackgroundColor(UIColor::clearColor());
    scroll->setAlwaysBounceVertical(true);
    root->addSubview(scroll);
    owner.scrollView = context.outlet("scrollView", scroll);

    // A clear block at the top of `container`, as high as the scroll view plus a
    // constant that the report sets once it knows its height.
    auto stretchingBlock = [&](const std::shared_ptr<UIView>& container, CGFloat constant) {
        auto block = UIView::create(CGRectMake(0, 0, width, root->bounds().size.height));
        block->setBackgroundColor(UIColor::clearColor());
        container->addSubview(block);
        pin(container, block, NSLayoutAttributeTop, container, NSLayoutAttributeTop, 0);
        pinSides(container, block, 0);
        // The height follows the scroll view and not the container, so the block keeps up when the
        // screen size changes. With a scroll view 568 high and a constant of 50 the block is 618
        // high.
        auto height =
            pin(container, block, NSLayoutAttributeHeight, scroll, NSLayoutAttributeHeight, constant);
        return std::make_pair(block, height);
    };
    // The scrolled content, then in it the block of the report itself, which ends at the
    // result block's bottom edge.
    auto [contentView, contentHeight] = stretchingBlock(scroll, 50);
    // Both height constraints are kept because showNativeReport replaces their starting constants,
    // 50 and 0, once the result block's bottom edge is known.
    owner.scrollViewContentSizeHeightConstraint = contentHeight;
    auto [wrapView, wrapHeight] = stretchingBlock(contentView, 0);
    owner.wrapViewHeightConstraint = wrapHeight;

    // The summary: three lines under a title.
    const CGFloat rowHeight = 36 * s;
    // With a scale factor of 1 the rows are 36 high, so the block is 40 + 108 = 148 high and ends
    // at 158. The result block then starts at 168.
    auto summary = UIView::create(CGRectMake(0, 10, width, 40 + 3 * rowHeight));
    summary->setBackgroundColor(UIColor::whiteColor());
    summary->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    summary->addSubview(titleBar("车况概要", width, 40));
    wrapView->addSubview(summary);
    auto summaryLine = [&](int row, const std::string& outlet) {
        // Centres the 6-point dot in its row. For row 0 at scale 1 it starts at 40 + 18 - 3 = 55,
        // so its middle is at 58, the middle of a row from 40 to 76.
        auto dot = UIView::create(CGRectMake(17, 40 + row * rowHeight + rowHeight / 2 - 3, 6, 6));
        dot->setBackgroundColor(kBlue);
        dot->layer().setCornerRadius(3);
        summary->addSubview(dot);
        auto line = label(15 * s, kText);
        line->setFrame(CGRectMake(32, 40 + row * rowHeight, width - 47, rowHeight));
        line->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
        summary->addSubview(line);
        return context.outlet(outlet, line);
    };
    owner.accidentL = summaryLine(0, "accidentL");
    owner.timeL = summaryLine(1, "timeL");
    // The mileage line shows the number alone, so it gets its name in front.
    auto mileage = summaryLine(2, "lastMileTitle");
    mileage->setText("最后里程：");
    // Fitting gives the width of the wording, which decides where the number begins. It also
    // changes the height, so the next line sets the full row height again to keep both labels on
    // one line.
    mileage->sizeToFit();
    mileage->setFrame(CGRectMake(32, 40 + 2 * rowHeight, mileage->frame().size.width, rowHeight));
    auto mile = label(15 * s, kText);
    // The number takes the room from the end of the wording to 15 points before the right edge.
    mile->setFrame(CGRectMake(mileage->frame().maxX(), 40 + 2 * rowHeight,
                              width - 15 - mileage->frame().maxX(), rowHeight));
    summary->addSubview(mile);
    owner.lastMile = context.outlet("lastMile", mile);

    // The result block: the workshops' remarks, then the photo grid.
    auto result = UIView::create(CGRectMake(0, summary->frame().maxY() + 10, width, 200));
    result->setBackgroundColor(UIColor::whiteColor());
    wrapView->addSubview(result);
    pin(wrapView, result, NSLayoutAttributeTop, summary, NSLayoutAttributeBottom, 10);
    pinSides(wrapView, result, 0);
    // The 200 holds until the remark and the number of photos are known.
    owner.resultMarkViewHeightConstraint = fixHeight(result, 200);
    owner.resultMarkView = context.outlet("resultMarkView", result);

    auto resultTitle = titleBar("维修保养明细", width, kResultTitleHeight);
    result->addSubview(resultTitle);
    pin(result, resultTitle, NSLayoutAttributeTop, result, NSLayoutAttributeTop, 0);
    pinSides(result, resultTitle, 0);
    fixHeight(resultTitle, kResultTitleHeight);

    auto remark = label(14 * s, kText);
    // Zero lines means no limit, so a long remark wraps instead of being cut off, provided its
    // height constraint has been raised to fit.
    remark->setNumberOfLines(0);
    remark->setLineBreakMode(NSLineBreakByWordWrapping);
    remark->setFrame(CGRectMake(15, kResultTitleHeight, width - 30, kRemarkPadding));
    result->addSubview(remark);
    pin(result, remark, NSLayoutAttributeTop, resultTitle, NSLayoutAttributeBottom, 0);
    pinSides(result, remark, 15);
    // Starts at the padding alone, the height that an empty remark would get.
    owner.serviceMarkLHeightConstraint = fixHeight(remark, kRemarkPadding);
    owner.serviceMarkL = context.outlet("serviceMarkL", remark);

    auto photoTitle = label(12, UIColor::grayColor());
    photoTitle->setText("报告照片");
    result->addSubview(photoTitle);
    pin(result, photoTitle, NSLayoutAttributeTop, remark, NSLayoutAttributeBottom, kPhotoTitleGap);
    pinSides(result, photoTitle, 15);
    fixHeight(photoTitle, kPhotoTitleHeight);

    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    // gridHeight counts with the same spacing. If the two differed, the photos would no longer fit
    // the height set aside for them.
    layout->minimumLineSpacing = kGridSpacing;
    layout->minimumInteritemSpacing = kGridSpacing;
    auto grid = UICollectionView::create(CGRectMake(15, 0, width - 30, 0), layout);
    grid->setBackgroundColor(UIColor::whiteColor());
    // The outer scroll view does the scrolling, so the grid has to be high enough to show its
    // photos in full.
    grid->setScrollEnabled(false);
    result->addSubview(grid);
    pin(result, grid, NSLayoutAttributeTop, photoTitle, NSLayoutAttributeBottom, kPhotoGridGap);
    // The grid has no height constraint of its own. It is stretched between the photo title and
    // the bottom of the result block, so the block's height decides how much room the photos get.
    pin(result, grid, NSLayoutAttributeBottom, result, NSLayoutAttributeBottom, -kResultBottom);
    pinSides(result, grid, 15);
    owner.collectionView = context.outlet("collectionView", grid);
}

void buildWebReport(UINibContext& context, SearchDeatilVC& owner, const std::shared_ptr<UIView>& root) {
    auto web = UIWebView::create(root->bounds());
    // The web view fills the root and follows its size, so it needs no constraints or measured
    // heights.
    web->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    web->setBackgroundColor(UIColor::whiteColor());
    web->setScalesPageToFit(true);
    root->addSubview(web);
    owner.webView = context.outlet("webView", web);
}

// Takes the owner as a shared pointer, unlike the other two builders, because the balance button
// needs it as its target.
void buildFailureView(UINibContext& context, const std::shared_ptr<SearchDeatilVC>& owner,
                      const std::shared_ptr<UIView>& root) {
    const CGFloat width = root->bounds().size.width;
    const CGFloat s = screenScaleFactor();
    auto failure = UIView::create(root->bounds());
    failure->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    failure->setBackgroundColor(UIColor::clearColor());
    root->addSubview(failure);
    owner->cancelDetailView = context.outlet("cancelDetailView", failure);

    // The header: the failure mark and its title on the accent colour.
    auto header = UIView::create(CGRectMake(0, 0, width, 62 * s));
    header->setBackgroundColor(kBlue);
    failure->addSubview(header);
    pin(failure, header, NSLayoutAttributeTop, failure, NSLayoutAttributeTop, 0);
    pinSides(failure, header, 0);
    // Kept so that showFailure can set the header's height again when the answer is shown.
    owner->failHeaderHightConstraint = fixHeight(header, 62 * s);
    auto mark = UIImageView::create(CGRectMake(15, 0, 30, 30));
    mark->setImage(UIImage::imageNamed("queryFailedMark"));
    header->addSubview(mark);
    pin(header, mark, NSLayoutAttributeLeft, header, NSLayoutAttributeLeft, 15);
    pin(header, mark, NSLayoutAttributeCenterY, header, NSLayoutAttributeCenterY, 0);
    auto headline = label(17 * s, UIColor::whiteColor());
    headline->setFont(UIFont::boldSystemFontOfSize(17 * s));
    headline->setText("很抱歉，本次查询失败");
    header->addSubview(headline);
    pin(header, headline, NSLayoutAttributeLeft, mark, NSLayoutAttributeRight, 10);
    pin(header, headline, NSLayoutAttributeRight, header, NSLayoutAttributeRight, -15);
    pin(header, headline, NSLayoutAttributeTop, header, NSLayoutAttributeTop, 0);
    pin(header, headline, NSLayoutAttributeBottom, header, NSLayoutAttributeBottom, 0);

    // The card: time and reason on fixed rows, the remark as tall as its text, the refund
    // note one line high, and the button to the balance at the bottom.
    auto card = UIView::create(CGRectMake(0, 62 * s + 10, width, 200));
    card->setBackgroundColor(UIColor::whiteColor());
    failure->addSubview(card);
    pin(failure, card, NSLayoutAttributeTop, header, NSLayoutAttributeBottom, 10);
    pinSides(failure, card, 0);
    // A starting height; showFailure replaces it with the result of failureCardHeight.
    owner->failbgheightConstraint = fixHeight(card, 200);

    // The two rows stand at fixed places: the first runs from 10 to 32 and the second from 36 to
    // 58. That leaves 8 points before the remark, which is pinned at 66.
    auto row = [&](CGFloat top, const std::string& name, const std::string& outlet) {
        auto title = label(14, UIColor::grayColor());
        title->setText(name);
        title->setFrame(CGRectMake(15, top, 75, 22));
        card->addSubview(title);
        auto value = label(14, kText);
        value->setFrame(CGRectMake(90, top, width - 105, 22));
        value->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
        card->addSubview(value);
        return context.outlet(outlet, value);
    };
    owner->failedTimeL = row(10, "处理时间：", "failedTimeL");
    owner->failedInvalidReasonL = row(36, "失败原因：", "failedInvalidReasonL");

    auto remark = label(14 * s, kText);
    remark->setNumberOfLines(0);
    remark->setLineBreakMode(NSLineBreakByWordWrapping);
    remark->setFrame(CGRectMake(15, 66, width - 30, 20));
    card->addSubview(remark);
    pin(card, remark, NSLayoutAttributeTop, card, NSLayoutAttributeTop, 66);
    pinSides(card, remark, 15);
    // The remark has no height constraint. Its height comes from its own text, wrapped at the
    // width that showFailure sets, and the refund note below moves with it.
    owner->invalidMarkL = context.outlet("invalidMarkL", remark);

    auto refund = label(12 * s, UIColor(1, 102 / 255.0, 0));
    refund->setText("本次查询费用已退回您的账户余额");
    card->addSubview(refund);
    pin(card, refund, NSLayoutAttributeTop, remark, NSLayoutAttributeBottom, kRefundNoteGap);
    pinSides(card, refund, 15);
    // As high as the remark's font size times the scale factor, as the card's height
    // counts it.
    fixHeight(refund, remark->font().pointSize() * s);

    auto line = UIView::create();
    line->setBackgroundColor(kLine);
    card->addSubview(line);
    // Puts the line directly on top of the button, which is 44 high and stands at the card's
    // bottom.
    pin(card, line, NSLayoutAttributeBottom, card, NSLayoutAttributeBottom, -44);
    pinSides(card, line, 0);
    fixHeight(line, 1);

    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setTitle("查看余额明细", UIControlStateNormal);
    button->setTitleColor(kBlue, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    card->addSubview(button);
    pin(card, button, NSLayoutAttributeBottom, card, NSLayoutAttributeBottom, 0);
    pinSides(card, button, 0);
    fixHeight(button, 44);
    // The target is the screen itself, and the tap ends in gotoRefundDetail.
    button->addTarget(owner, &SearchDeatilVC::gotoRefundDetail, UIControlEventTouchUpInside);
    context.outlet("refundButton", button);
}

// The screen's interface file: the three alternative parts, one over the other.
UINibRegistration searchDeatilVCLayout("SearchDeatilVC", [](UINibContext& context) {
    auto owner = context.ownerAs<SearchDeatilVC>();
    auto root = UIView::create(UIScreen::mainScreen()->bounds());
    root->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // Later parts lie over earlier ones and all three fill the root. This relies on viewDidLoad
    // taking two of them away.
    buildNativeReport(context, *owner, root);
    buildWebReport(context, *owner, root);
    buildFailureView(context, owner, root);
    context.addTopLevelObject(root);
});

bool isWebAddress(const std::string& url) {
    auto startsWith = [&](std::string_view prefix) {
        // Has to come before the loop, which reads as many characters of the address as the prefix
        // has.
        if (url.size() < prefix.size())
            return false;
        // The cast matters because std::tolower is undefined for negative values, which a plain
        // char can hold for bytes outside ASCII.
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i])
                return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

} // namespace

// A failed order gives the failure card whether or not it has an external report. A finished one
// is shown on the web if it has such an id and natively if not. Other states have no report, which
// is what the empty result says.
std::optional<int32_t> SearchDeatilVC::reportKind(int32_t status, bool hasExternalReportId) {
    switch (orderStateOf(status)) {
    case OrderState::Failed:
        return KindFailure;
    case OrderState::Done:
        return hasExternalReportId ? KindWeb : KindNative;
    default:
        return std::nullopt;
    }
}

bool SearchDeatilVC::hasExternalReportId(const Value& cjdId) {
    return !cjdId.isNull();
}

// The text form also counts the word "null" as no id, besides an empty text. The other overload
// tests for a null value alone.
bool SearchDeatilVC::hasExternalReportId(const std::string& cjdIdText) {
    return !cjdIdText.empty() && cjdIdText != "null";
}

// Returns null if there is no order or its status has no report yet, so the caller must check
// before showing the screen.
std::shared_ptr<SearchDeatilVC>
SearchDeatilVC::reportForOrder(const std::shared_ptr<RQMaintenanceHistory>& order, bool hasExternalReportId) {
    if (!order)
        return nullptr;
    auto kind = reportKind(order->status, hasExternalReportId);
    if (!kind)
        return nullptr;
    auto screen = make<SearchDeatilVC>();
    // Both fields have to be set before the view loads, because viewDidLoad sends the request from
    // them and picks the visible part by the kind.
    screen->detailType = *kind;
    screen->object = order;
    return screen;
}

// A third of what the margins and gaps leave: a screen 320 wide gives (320 - 50) / 3 = 90.
CGFloat SearchDeatilVC::photoSide(CGFloat screenWidth) {
    return (screenWidth - kGridMargins) / 3;
}

// Rounds the rows up and counts one gap fewer than rows. Seven photos of side 90 make 3 rows and 3
// * 90 + 10 * 2 = 290.
CGFloat SearchDeatilVC::gridHeight(size_t count, CGFloat side) {
    size_t rows = count / 3 + (count % 3 ? 1 : 0);
    // The row count is converted before 1 is subtracted, since an unsigned 0 would wrap round.
    // With no photos the sum is -10, which the next line raises to 0.
    CGFloat height = rows * side + kGridSpacing * (static_cast<CGFloat>(rows) - 1);
    return std::max<CGFloat>(0, height);
}

// Adds up the card from top to bottom: the remark's top at 66, the remark, a gap, the refund note,
// a gap and the 44-point button. A remark 40 high with font size 14 and scale 1 gives 40 + 66 + 8
// + 14 + 8 + 44 = 180. It must match the pins in buildFailureView.
CGFloat SearchDeatilVC::failureCardHeight(CGFloat markHeight, CGFloat fontSize, CGFloat scale) {
    return (markHeight + 66) + kRefundNoteGap + fontSize * scale + kRefundNoteGap + 44;
}

// Measures the text wrapped at the given width with no limit on height. An empty text counts as 0,
// so that it takes no line of its own.
CGFloat SearchDeatilVC::textHeight(const std::string& text, const UIFont& font, CGFloat width) {
    if (text.empty())
        return 0;
    return TextMeasurer::shared().measure(text, font, CGSizeMake(width, CGFLOAT_MAX_VALUE)).height;
}

void SearchDeatilVC::viewDidLoad() {
    OVBaseViewController::viewDidLoad();
    setTitle("历史纪录");
    getSearchDetail();
    // The three parts are locked before two are removed, so these local pointers keep them alive
    // while they are taken out and hidden.
    auto web = webView.lock();
    auto scroll = scrollView.lock();
    auto failure = cancelDetailView.lock();
    auto dropAll = [](std::initializer_list<std::shared_ptr<UIView>> views) {
        for (const auto& part : views) {
            // A part whose outlet is no longer set arrives here as null and is skipped.
            if (!part)
                continue;
            part->removeFromSuperview();
            part->setHidden(true);
        }
    };
    if (detailType == KindNative) {
        dropAll({web, failure});
        if (scroll)
            scroll->setHidden(false);
        if (auto grid = collectionView.lock()) {
            // The name "Cell" must be the one that cellForItemAtIndexPath asks for, and it has to
            // be registered before the grid first needs a cell.
            grid->registerNib(UINib::nibWithNibName("MaintenanceDetailImageCell"), "Cell");
            // Data source and delegate are passed as weak pointers, so that the grid and the
            // screen do not keep each other alive.
            grid->setDataSource(std::weak_ptr<UICollectionViewDataSource>(sharedAs<SearchDeatilVC>()));
            grid->setDelegate(std::weak_ptr<UICollectionViewDelegateFlowLayout>(sharedAs<SearchDeatilVC>()));
        }
    } else if (detailType == KindWeb) {
        dropAll({scroll, failure});
        if (web) {
            web->setHidden(false);
            // Set before an address is loaded, so that the loading display follows the page from
            // its start.
            web->setDelegate(std::weak_ptr<UIWebViewDelegate>(sharedAs<SearchDeatilVC>()));
        }
    } else {
        dropAll({scroll, web});
        if (failure)
            failure->setHidden(false);
    }
}

void SearchDeatilVC::getSearchDetail() {
    auto request = std::make_shared<RQMaintenanceDetail>();
    // Kept in the screen as well as in the completion, because the grid asks for the photos long
    // after the answer has been handled.
    detailRq = request;
    // A web report is looked up by the external id, the other two kinds by order number. Without
    // an order the request carries neither.
    if (object) {
        if (detailType == KindWeb)
            request->cjdId = object->cjdId;
        else
            request->orderNo = object->orderNo;
    }
    request->detailType = detailType;
    // Clears earlier displays first, so that the new loading display does not stack on top of
    // them.
    HUDView::dismissAllHud();
    HUDView::showLoadingToView(view(), "正在加载...", std::nullopt, false);
    // The completion owns the screen and the request until it has run.
    auto self = sharedAs<SearchDeatilVC>();
    request->startPostWithBlock(
        [self, request](const std::shared_ptr<RQBase>&, const std::optional<Error>&,
                        const std::shared_ptr<void>&) { self->reportDidLoad(*request); });
}

// Runs from the request's completion. It ends the loading display, then chooses by detailType just
// as viewDidLoad did, so the part being filled is the one that was kept.
void SearchDeatilVC::reportDidLoad(RQMaintenanceDetail& request) {
    HUDView::dismissCurrent();
    if (detailType == KindNative)
        showNativeReport(request);
    else if (detailType == KindWeb)
        showWebReport(request);
    else
        showFailure(request);
}

// Works in passes, because each measurement needs the layout before it: the remark's width gives
// its text height, the heights give the result block's bottom edge, and that edge gives the
// scrolled height. Changing the order would measure old frames. Without the remark, the result
// block or the scroll view there is nothing to measure, so it stops early.
void SearchDeatilVC::showNativeReport(RQMaintenanceDetail& request) {
    auto remark = serviceMarkL.lock();
    auto result = resultMarkView.lock();
    auto scroll = scrollView.lock();
    if (!remark || !result || !scroll)
        return;
    // A value the answer lacks becomes an empty text, so the line still shows its wording.
    if (auto line = accidentL.lock())
        line->setText("维修次数：" + request.maintenanceNum.str().value_or("") + "次");
    if (auto line = timeL.lock())
        line->setText("最后进店：" + request.lastInTime.str().value_or(""));
    if (auto line = lastMile.lock())
        line->setText(request.lastMile.str().value_or("") + "公里");
    remark->setText(request.serviceMark.str().value_or(""));

    // Gives the remark its real width; measured at an older width, the text could wrap differently
    // and get the wrong height.
    view()->layoutIfNeeded();
    CGFloat h = textHeight(remark->text(), remark->font(), remark->bounds().size.width);
    if (auto constraint = serviceMarkLHeightConstraint.lock())
        constraint->setConstant(h + kRemarkPadding);

    if (auto grid = collectionView.lock())
        grid->reloadData();
    CGFloat side = photoSide(UIScreen::mainScreen()->bounds().size.width);
    CGFloat g = gridHeight(request.images.size(), side);
    // Adds up what the pins stack in the result block, so that the grid is left with exactly g.
    // With h = 40 and g = 290 the block becomes 40 + 39 + 4 + 6 + 14 + 290 + 13 + 5 = 411 high.
    if (auto constraint = resultMarkViewHeightConstraint.lock())
        constraint->setConstant(h + kResultTitleHeight + kPhotoTitleGap + kPhotoGridGap + kPhotoTitleHeight +
                                g + kRemarkPadding + kResultBottom);

    // Applies the new heights, so that the result block's frame read next is the current one.
    view()->layoutIfNeeded();
    // How far the report reaches past the visible height; negative if it is shorter. A bottom edge
    // at 579 in a scroll view 504 high gives 75, so the report block becomes 504 + 75 = 579 high
    // and ends exactly there.
    CGFloat difference = result->frame().maxY() - scroll->bounds().size.height;
    if (auto constraint = wrapViewHeightConstraint.lock())
        constraint->setConstant(difference);
    // Leaves 50 points below a long report: with a difference of 75 the constant is 125. For a
    // short report, with a difference of -104 for example, it stays at 50, so the content remains
    // a little higher than the screen.
    if (auto constraint = scrollViewContentSizeHeightConstraint.lock())
        constraint->setConstant(difference + 50 > 50 ? difference + 50 : 50);
    // The content block must have its final frame before its size is copied to the scroll view. It
    // is reached from the result block through two superviews.
    view()->layoutIfNeeded();
    // The scroll view scrolls over the content block that the constraints sized.
    if (auto content = result->superview() ? result->superview()->superview() : nullptr)
        scroll->setContentSize(content->frame().size);
}

void SearchDeatilVC::showWebReport(RQMaintenanceDetail& request) {
    auto web = webView.lock();
    if (!web)
        return;
    web->setHidden(false);
    // Only a web address is loaded: the web view would also open files of the device,
    // and the address comes from the server.
    std::string url = request.detailUrl.str().value_or("");
    // A missing address arrives here as an empty text and fails the test too, so the user sees the
    // message instead of a blank page.
    if (!isWebAddress(url)) {
        showLoadFailure();
        return;
    }
    web->loadRequest(URLRequest(url));
}

// Time and reason stand on fixed rows and are filled first, whether or not the remark exists. The
// rest depends on the height of the remark.
void SearchDeatilVC::showFailure(RQMaintenanceDetail& request) {
    auto remark = invalidMarkL.lock();
    if (auto line = failedTimeL.lock())
        line->setText(request.invalidTime.str().value_or(""));
    if (auto line = failedInvalidReasonL.lock())
        line->setText(request.invalidReason.str().value_or(""));
    if (!remark)
        return;
    remark->setText(request.invalidMark.str().value_or(""));
    view()->layoutIfNeeded();
    // Needs the width from the layout pass just done. It makes the label wrap at that width when
    // it works out its own height, and so agree with the height measured next.
    remark->setPreferredMaxLayoutWidth(remark->bounds().size.width);
    CGFloat h = textHeight(remark->text(), remark->font(), remark->bounds().size.width);
    const CGFloat s = screenScaleFactor();
    // The font size goes in as the label has it, the same value that buildFailureView used for the
    // refund note's height.
    if (auto constraint = failbgheightConstraint.lock())
        constraint->setConstant(failureCardHeight(h, remark->font().pointSize(), s));
    if (auto constraint = failHeaderHightConstraint.lock())
        constraint->setConstant(62 * s);
    // Lays out the card at once with the new constants.
    if (auto failure = cancelDetailView.lock())
        failure->layoutIfNeeded();
}

// Used both for an address that is refused and for a page that fails to load.
void SearchDeatilVC::showLoadFailure() {
    HUDView::showMessageToView(view(), "加载失败", std::nullopt, true, 1.5);
}

void SearchDeatilVC::gotoRefundDetail(const std::shared_ptr<UIControl>&) {
    if (auto navigation = navigationController())
        navigation->pushViewController(make<BalanceVC>(), true);
}

// Before the request exists the grid is empty. Once the answer is in, showNativeReport reloads the
// grid and this count is asked for again.
int SearchDeatilVC::numberOfItemsInSection(UICollectionView&, int) {
    return detailRq ? static_cast<int>(detailRq->images.size()) : 0;
}

std::shared_ptr<UICollectionViewCell> SearchDeatilVC::cellForItemAtIndexPath(UICollectionView& grid,
                                                                             const NSIndexPath& indexPath) {
    auto cell = grid.dequeueReusableCellWithReuseIdentifier("Cell", indexPath);
    auto photoCell = std::dynamic_pointer_cast<MaintenanceDetailImageCell>(cell);
    // The grid must get a cell back in any case, so an unexpected cell type or an index past the
    // photos returns the cell unfilled.
    if (!photoCell || !detailRq || indexPath.item() >= static_cast<int>(detailRq->images.size()))
        return cell;
    if (auto imageView = photoCell->imageview.lock()) {
        // Address and animation are set before loading starts, so that the load begins with both
        // in place.
        imageView->setUrl(detailRq->images[indexPath.item()]->path.str().value_or(""));
        imageView->animation = OVWebImageView::AnimationFade;
        imageView->startLoading();
    }
    return cell;
}

// Uses the same side as the height sum in showNativeReport. On a screen 320 wide, three photos of
// 90 and two gaps of 10 fill the grid's 290 points exactly.
std::optional<CGSize> SearchDeatilVC::sizeForItemAtIndexPath(UICollectionView&, const NSIndexPath&) {
    CGFloat side = photoSide(UIScreen::mainScreen()->bounds().size.width);
    return CGSizeMake(side, side);
}

void SearchDeatilVC::didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& indexPath) {
    if (!detailRq)
        return;
    auto browser = make<ImageBrowseVC>();
    // The position in the grid, the two lists of paths and the delegate are handed over before the
    // browser is shown.
    browser->currentIndex = indexPath.item();
    browser->largePaths = detailRq->originPaths;
    browser->smallPaths = detailRq->smallPaths;
    browser->delegate = std::weak_ptr<ImageBrowseVCDelegate>(sharedAs<SearchDeatilVC>());
    browser->show();
}

// Gives the place of a photo's thumbnail in window coordinates. An empty rectangle means that
// there is no grid, no photo cell at that index or no image view in it.
CGRect SearchDeatilVC::relativeWindowRectForSmallImageViewAtIndex(int index) {
    auto grid = collectionView.lock();
    if (!grid)
        return CGRectZero;
    auto cell = std::dynamic_pointer_cast<MaintenanceDetailImageCell>(
        grid->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(index, 0)));
    if (!cell)
        return CGRectZero;
    auto imageView = cell->imageview.lock();
    if (!imageView)
        return CGRectZero;
    // The image view's frame is in its superview's coordinates, so the conversion starts there; in
    // UIKit a null target view stands for the window.
    return imageView->superview()->convertRectToView(imageView->frame(), nullptr);
}

// A page with frames can report several starts, so the earlier display is cleared before a new one
// is shown.
void SearchDeatilVC::webViewDidStartLoad(UIWebView&) {
    HUDView::dismissCurrent();
    HUDView::dismissAllHud();
    HUDView::showLoadingToView(view(), "正在加载...", std::nullopt, true);
}

void SearchDeatilVC::webViewDidFinishLoad(UIWebView&) {
    HUDView::dismissCurrent();
}

void SearchDeatilVC::didFailLoadWithError(UIWebView&, const Error&) {
    // The loading display goes first, so that this call does not take away the failure message
    // shown next.
    HUDView::dismissCurrent();
    showLoadFailure();
}
