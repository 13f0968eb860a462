#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Net/URLRequest.h"
#include "Platform/UI/UIView.h"

#include <memory>
#include <string>
#include <vector>

class UILabel;
class UIScrollView;
class UIWebView;

enum UIWebViewNavigationType : int {
    UIWebViewNavigationTypeLinkClicked = 0,
    UIWebViewNavigationTypeFormSubmitted,
    UIWebViewNavigationTypeBackForward,
    UIWebViewNavigationTypeReload,
    UIWebViewNavigationTypeFormResubmitted,
    UIWebViewNavigationTypeOther,
};

// What a web view asks and tells its delegate. Held weakly.
class UIWebViewDelegate {
  public:
    virtual ~UIWebViewDelegate() = default;
    virtual bool shouldStartLoadWithRequest(UIWebView& /*webView*/, const URLRequest& /*request*/,
                                            UIWebViewNavigationType /*navigationType*/) {
        return true;
    }
    virtual void webViewDidStartLoad(UIWebView& /*webView*/) {}
    virtual void webViewDidFinishLoad(UIWebView& /*webView*/) {}
    virtual void didFailLoadWithError(UIWebView& /*webView*/, const Error& /*error*/) {}
};

// UIWebView shows a web page. The stand-in fetches the page (http and https with the
// URL connection, file addresses from the disk) or takes the HTML it is given, runs no
// scripts and loads no sub-resources, and shows the page's text in a scroll view.
//
// A load asks shouldStartLoadWithRequest at once; then, on later turns of the run
// loop, the delegate hears webViewDidStartLoad and exactly one of webViewDidFinishLoad
// (any reply of the server, error pages included: a page that came back is shown
// whatever its status, so the user reads the server's own words) or
// didFailLoadWithError (no reply: a refused connection, a time-out, an unsupported
// address). A new load, stopLoading or the view's end cancels a running one without a
// word to the delegate. Each finished load becomes the newest entry of the history,
// through which goBack and goForward move (loading the entry again). Main thread only.
class UIWebView : public UIView {
  public:
    static std::shared_ptr<UIWebView> create(CGRect frame = CGRectZero) { return make<UIWebView>(frame); }
    UIWebView();
    void initWithFrame(CGRect frame) override;
    ~UIWebView() override;

    std::shared_ptr<UIWebViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UIWebViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void loadRequest(const URLRequest& request);
    // Shows the HTML; relative addresses in it would resolve against the base address.
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    void stopLoading();
    void reload();
    bool isLoading() const { return m_loading; }

    bool canGoBack() const { return m_historyIndex > 0; }
    bool canGoForward() const { return m_historyIndex + 1 < static_cast<int>(m_history.size()); }
    void goBack();
    void goForward();

    // The request of the page shown (or loading), and the base address of given HTML.
    const URLRequest& request() const { return m_request; }
    const std::string& baseURL() const { return m_baseURL; }
    // The page shown: its HTML, its title and the text it shows.
    const std::string& pageHTML() const { return m_html; }
    const std::string& pageTitle() const { return m_title; }
    const std::string& pageText() const { return m_text; }

    bool scalesPageToFit() const { return m_scalesPageToFit; }
    void setScalesPageToFit(bool scales) { m_scalesPageToFit = scales; }
    std::shared_ptr<UIScrollView> scrollView() const { return m_scrollView; }

    void layoutSubviews() override;

  private:
    class Loader;
    struct Entry {
        URLRequest request;
        bool isHTML = false;
        std::string html;
        std::string baseURL;
    };
    // Starts a load of the entry; `historyIndex` is the entry's place when it comes from
    // the history, -1 for a new page.
    void start(Entry entry, UIWebViewNavigationType type, int historyIndex);
    void loadDidFinish(uint64_t load, const std::string& html);
    void loadDidFail(uint64_t load, const Error& error);
    void show(const std::string& html);

    std::weak_ptr<UIWebViewDelegate> m_delegate;
    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<UILabel> m_textLabel;
    bool m_scalesPageToFit = false;
    bool m_loading = false;
    uint64_t m_load = 0;
    std::shared_ptr<Loader> m_loader;
    Entry m_pending;
    int m_pendingHistoryIndex = -1;
    URLRequest m_request;
    std::string m_baseURL;
    std::string m_html;
    std::string m_title;
    std::string m_text;
    std::vector<Entry> m_history;
    int m_historyIndex = -1;
};
