#pragma once

#include "Platform/UI/UICollectionView.h"
#include "Platform/UI/UIWebView.h"
#include "Queries/ImageBrowseVCDelegate.h"
#include "Util/OVBaseViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class NSLayoutConstraint;
class RQMaintenanceDetail;
class RQMaintenanceHistory;
class UILabel;
class UIScrollView;
class UIControl;
class UIFont;
class Value;

// SearchDeatilVC shows one maintenance order's report in one of three forms, chosen by
// its report kind before it loads: the native report (summary lines, the workshop's
// remarks and a grid of photos that open in the photo browser), the web report at the
// address the server names for the order's external report id, or, for a failed
// order, why it failed with a way to the balance screen.
//
// It loads the report once, when its view loads, and keeps the request in detailRq for
// the photo grid and the browser. The layout comes from the builder registered under
// the class name, which holds all three forms; the ones not chosen are removed. Main
// thread only.
class SearchDeatilVC : public OVBaseViewController,
                       public UIWebViewDelegate,
                       public ImageBrowseVCDelegate,
                       public UICollectionViewDataSource,
                       public UICollectionViewDelegateFlowLayout {
  public:
    enum Kind : int32_t { KindNative = 0, KindWeb = 1, KindFailure = 2 };
    // The report kind of an order: the failure view for a failed order, for a done one
    // the web report when it has an external report id and else the native report;
    // nothing (the report does not open) in any other state.
    static std::optional<int32_t> reportKind(int32_t status, bool hasExternalReportId);
    // Whether a listed order has an external report id: the list's parse leaves a
    // missing or null id null.
    static bool hasExternalReportId(const Value& cjdId);
    // Whether an id that arrived as text (a push message) names a report: not empty and
    // not the text "null".
    static bool hasExternalReportId(const std::string& cjdIdText);
    // A report screen for the order, ready to push, or null when its state opens none.
    static std::shared_ptr<SearchDeatilVC> reportForOrder(const std::shared_ptr<RQMaintenanceHistory>& order,
                                                          bool hasExternalReportId);

    // The side of a square photo of the grid on a screen this wide: three to a row.
    static CGFloat photoSide(CGFloat screenWidth);
    // The height of a grid of `count` photos: whole rows of `side` 10 points apart.
    static CGFloat gridHeight(size_t count, CGFloat side);
    // The failure card's height for a remark `markHeight` high in a font of `fontSize`
    // points on a screen of scale factor `scale`; the refund note below the remark keeps
    // 8 points from it and from the button's line.
    static CGFloat failureCardHeight(CGFloat markHeight, CGFloat fontSize, CGFloat scale);
    // The height a text takes in the font at that width (0 for no text).
    static CGFloat textHeight(const std::string& text, const UIFont& font, CGFloat width);

    // Inputs, set before the screen is shown.
    int32_t detailType = KindNative;
    std::shared_ptr<RQMaintenanceHistory> object;

    std::shared_ptr<RQMaintenanceDetail> detailRq;

    // Outlets: views owned by the view tree, constraints by the views that hold them.
    std::weak_ptr<UIWebView> webView;
    std::weak_ptr<UIScrollView> scrollView;
    std::weak_ptr<NSLayoutConstraint> wrapViewHeightConstraint;
    std::weak_ptr<UILabel> accidentL;
    std::weak_ptr<UILabel> timeL;
    std::weak_ptr<UILabel> lastMile;
    std::weak_ptr<UILabel> serviceMarkL;
    std::weak_ptr<NSLayoutConstraint> resultMarkViewHeightConstraint;
    std::weak_ptr<UIView> resultMarkView;
    std::weak_ptr<NSLayoutConstraint> serviceMarkLHeightConstraint;
    std::weak_ptr<NSLayoutConstraint> scrollViewContentSizeHeightConstraint;
    std::weak_ptr<UICollectionView> collectionView;
    std::weak_ptr<UIView> cancelDetailView;
    std::weak_ptr<UILabel> failedTimeL;
    std::weak_ptr<UILabel> failedInvalidReasonL;
    std::weak_ptr<UILabel> invalidMarkL;
    std::weak_ptr<NSLayoutConstraint> failbgheightConstraint;
    std::weak_ptr<NSLayoutConstraint> failHeaderHightConstraint;

    void viewDidLoad() override;
    void getSearchDetail();
    // The failure view's button: the balance screen.
    void gotoRefundDetail(const std::shared_ptr<UIControl>& sender);

    // Photo grid.
    int numberOfItemsInSection(UICollectionView& collectionView, int section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                 const NSIndexPath& indexPath) override;
    std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView& collectionView,
                                                 const NSIndexPath& indexPath) override;
    void didSelectItemAtIndexPath(UICollectionView& collectionView, const NSIndexPath& indexPath) override;

    // ImageBrowseVCDelegate.
    CGRect relativeWindowRectForSmallImageViewAtIndex(int index) override;

    // Web report.
    void webViewDidStartLoad(UIWebView& webView) override;
    void webViewDidFinishLoad(UIWebView& webView) override;
    void didFailLoadWithError(UIWebView& webView, const Error& error) override;

  private:
    void reportDidLoad(RQMaintenanceDetail& request);
    void showNativeReport(RQMaintenanceDetail& request);
    void showWebReport(RQMaintenanceDetail& request);
    void showFailure(RQMaintenanceDetail& request);
    void showLoadFailure();
};
