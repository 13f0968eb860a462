/*
 * Loads pages into a web view from a local HTTP server or from a string, and checks the delegate's
 * calls, the extracted text, the history and the layout. A load first asks the delegate for
 * permission within the call itself. Its start and its end are reported later, from the run loop,
 * so the tests either run pending work or wait for the load before they look. The recorder turns
 * these calls into strings in order of arrival, and tests empty it between steps so that an
 * expectation covers one step.
 */
#include "Platform/UI/UIWebView.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UIViewController.h"
#include "tests/Support/FaultyHttpServer.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PageRecorder : public UIWebViewDelegate {
  public:
    std::vector<std::string> log;
    std::optional<Error> failure;
    // The answer given to the permission question. A test sets it to false to refuse loads.
    bool allow = true;

    bool shouldStartLoadWithRequest(UIWebView&, const URLRequest& request,
                                    UIWebViewNavigationType type) override {
        // The navigation type is logged as its number. The tests see 5 for loads asked for by code
        // and 2 for a step through the history.
        log.push_back("should start " + request.url + " " + std::to_string(type));
        return allow;
    }
    void webViewDidStartLoad(UIWebView&) override { log.push_back("start"); }
    void webViewDidFinishLoad(UIWebView&) override { log.push_back("finish"); }
    void didFailLoadWithError(UIWebView&, const Error& error) override {
        log.push_back("fail");
        failure = error;
    }
    // Hands over the log and leaves it empty, so the next call sees only what came in between.
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

// The script, the style and the comment must not show up in the text, while the character
// references in title and body must be decoded.
constexpr const char* Page =
    "<html><head><title>关于 &amp; 帮助</title><script>document.write('x')</script>"
    "<style>p{color:red}</style></head><body><h1>用户协议</h1><p>第一条&nbsp;内容</p>"
    "<!-- hidden --><p>第二条 &#x4E2D;</p></body></html>";

class UIWebViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen = UIViewController::create();
        driver.showRootViewController(screen);
        recorder = std::make_shared<PageRecorder>();
        webView = UIWebView::create(CGRectMake(0, 64, 320, 504));
        webView->setDelegate(recorder);
        // The view goes into a screen that is already shown, so the driver can find its text among
        // the views on display.
        screen->view()->addSubview(webView);
        server.setReply(Page, "text/html; charset=utf-8");
    }

    UITestDriver driver;
    // Members are destroyed in reverse order, so the fixture lets go of the web view before the
    // server it loads from goes away.
    FaultyHttpServer server;
    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<PageRecorder> recorder;
    std::shared_ptr<UIWebView> webView;
};

} // namespace

TEST_F(UIWebViewTest, LoadsAPageFromTheServerAndShowsItsTextWithoutScripts) {
    webView->loadRequest(URLRequest(server.url("/ok")));
    // Loading counts as begun as soon as the call returns, before any reply.
    EXPECT_TRUE(webView->isLoading());
    ASSERT_TRUE(driver.waitForWebLoad(webView));
    EXPECT_EQ(recorder->take(),
              (std::vector<std::string>{"should start " + server.url("/ok") + " 5", "start", "finish"}));
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(webView->pageTitle(), "关于 & 帮助");
    EXPECT_EQ(webView->pageText(), "用户协议\n第一条 内容\n第二条 中");
    EXPECT_EQ(webView->request().url, server.url("/ok"));
    auto text = driver.viewWithText("用户协议\n第一条 内容\n第二条 中");
    ASSERT_NE(text, nullptr);
    // The text keeps a margin from every edge of the view.
    CGRect inView = text->convertRectToView(text->bounds(), webView);
    EXPECT_GE(inView.origin.x, 15);
    EXPECT_GE(inView.origin.y, 15);
    EXPECT_LE(inView.origin.x + inView.size.width, webView->bounds().size.width - 15);
    EXPECT_GT(inView.size.height, 0);
    // The content must also leave room below the text, or the last line would scroll right to the
    // edge.
    EXPECT_GE(webView->scrollView()->contentSize().height, inView.origin.y + inView.size.height + 15);
    // The platform shows a server's error page as a loaded page.
    webView->loadRequest(URLRequest(server.url("/error500")));
    ASSERT_TRUE(driver.waitForWebLoad(webView));
    EXPECT_EQ(recorder->take().back(), "finish");
}

TEST_F(UIWebViewTest, AClosedPortFailsTheLoad) {
    std::string closed;
    {
        // This server lives only long enough to give an address. After the block nothing listens
        // there, so the connection is refused.
        FaultyHttpServer gone;
        closed = gone.url("/ok");
    }
    webView->loadRequest(URLRequest(closed));
    ASSERT_TRUE(driver.waitForWebLoad(webView));
    EXPECT_EQ(recorder->take(), (std::vector<std::string>{"should start " + closed + " 5", "start", "fail"}));
    ASSERT_TRUE(recorder->failure);
    EXPECT_EQ(recorder->failure->domain, Error::URLDomain);
    EXPECT_EQ(recorder->failure->code, Error::CannotConnectToHost);
    // A failed load must not enter the history.
    EXPECT_FALSE(webView->canGoBack());
    // Addresses the stand-in cannot fetch fail as unsupported.
    webView->loadRequest(URLRequest("ftp://127.0.0.1/file"));
    ASSERT_TRUE(driver.waitForWebLoad(webView));
    EXPECT_EQ(recorder->failure->code, Error::UnsupportedURL);
}

TEST_F(UIWebViewTest, HTMLWithABaseAddressAndTheHistory) {
    webView->loadHTMLString(Page, "file:///app/Resources/");
    // Only the permission question has come so far. The start and the finish follow when the loop
    // runs, even though nothing has to be fetched.
    EXPECT_EQ(recorder->take(), std::vector<std::string>{"should start file:///app/Resources/ 5"});
    driver.runPending();
    EXPECT_EQ(recorder->take(), (std::vector<std::string>{"start", "finish"}));
    EXPECT_EQ(webView->baseURL(), "file:///app/Resources/");
    EXPECT_EQ(webView->pageTitle(), "关于 & 帮助");
    EXPECT_FALSE(webView->canGoBack());

    webView->loadRequest(URLRequest(server.url("/ok")));
    ASSERT_TRUE(driver.waitForWebLoad(webView));
    EXPECT_TRUE(webView->canGoBack());
    EXPECT_FALSE(webView->canGoForward());
    // The earlier page came from a string, so going back needs no server and running pending work
    // is enough.
    webView->goBack();
    driver.runPending();
    EXPECT_FALSE(webView->isLoading());
    EXPECT_EQ(webView->baseURL(), "file:///app/Resources/");
    EXPECT_FALSE(webView->canGoBack());
    EXPECT_TRUE(webView->canGoForward());
    recorder->take();
    // Going forward fetches the page again, which is why the server has counted two requests by
    // the end.
    webView->goForward();
    ASSERT_TRUE(driver.waitForWebLoad(webView));
    EXPECT_EQ(recorder->take(),
              (std::vector<std::string>{"should start " + server.url("/ok") + " 2", "start", "finish"}));
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_TRUE(webView->canGoBack());
    EXPECT_FALSE(webView->canGoForward());
}

TEST_F(UIWebViewTest, RefusedAndStoppedLoadsTellNothingMore) {
    recorder->allow = false;
    webView->loadRequest(URLRequest(server.url("/ok")));
    EXPECT_FALSE(webView->isLoading());
    driver.runPending();
    // The one entry is the question itself: a refused load reports neither a start nor a failure.
    EXPECT_EQ(recorder->take().size(), 1u);
    EXPECT_EQ(server.requestCount(), 0u);
    recorder->allow = true;
    webView->loadRequest(URLRequest(server.url("/idle")));
    // Waits until the request has reached the server, so that the load is stopped midway and not
    // before it began.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requestCount() == 1; }, 10));
    webView->stopLoading();
    EXPECT_FALSE(webView->isLoading());
    // Drops what was reported up to the stop. Anything logged after this would be a late report.
    recorder->take();
    driver.runPending();
    EXPECT_TRUE(recorder->take().empty());
}

TEST_F(UIWebViewTest, BlockElementsStartNewLinesAndLineBreaksStayInTheirBlock) {
    struct Case {
        const char* html;
        const char* text;
    };
    // Text after a nested block starts a line of its own. Breaks at the end of a block and empty
    // blocks add no blank lines, and a block of spaces gives no text at all.
    const Case cases[] = {
        {"<p>一</p><p>二</p>", "一\n二"},
        {"<div>一<div>二</div>三</div>", "一\n二\n三"},
        {"<h2>标题</h2>正文<br>第二行", "标题\n正文\n第二行"},
        {"<ul><li>甲</li><li>乙</li></ul>", "甲\n乙"},
        {"<p>一<br><br></p><p></p><p>二</p>", "一\n二"},
        {"<p>a <b>b</b> c</p>", "a b c"},
        {"<h6>六</h6>", "六"},
        {"<p>  </p>", ""},
    };
    for (const auto& c : cases) {
        webView->loadHTMLString(c.html, "");
        driver.runPending();
        EXPECT_EQ(webView->pageText(), c.text) << c.html;
    }
}

TEST_F(UIWebViewTest, ParagraphsAreSpacedApartAndHeadingsStandOut) {
    // Heights of the page's text for pages that read the same lines.
    auto heightOf = [&](const std::string& html) {
        webView->loadHTMLString(html, "");
        driver.runPending();
        auto text = driver.viewWithText(webView->pageText());
        // A page whose text isn't on display gives -1, which fails the comparisons below instead
        // of passing as a small height.
        return text ? text->frame().size.height : -1.0;
    };
    CGFloat oneBlock = heightOf("<p>第一段<br>第二段</p>");
    CGFloat twoBlocks = heightOf("<p>第一段</p><p>第二段</p>");
    CGFloat heading = heightOf("<h1>第一段</h1><p>第二段</p>");
    ASSERT_GT(oneBlock, 0);
    // All three pages read as the same two lines, so a difference in height can come only from
    // spacing or font size.
    EXPECT_GE(twoBlocks, oneBlock + 8);
    EXPECT_GT(heading, twoBlocks);
    // The whole document still scrolls within the view's margins.
    EXPECT_GE(webView->scrollView()->contentSize().height, heading + 2 * 15);
}
