/*
 * Turns an address or a string of HTML into readable text in a scroll view, with a history to move
 * through. A load goes through start, which asks the delegate, takes a new load number and posts
 * the work to the main run loop; the HTML then comes from the entry itself, the disk or a Loader,
 * and ends in loadDidFinish or loadDidFail. Both drop a result whose number is no longer m_load,
 * which is how stopLoading and newer loads silence older ones. show splits the HTML into blocks
 * for the PageLabel, and layoutSubviews sizes the label and the scroll content from them.
 */
#include "Platform/UI/UIWebView.h"

#include "Platform/Core/RunLoop.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/Graphics/TextRenderer.h"
#include "Platform/Net/URLConnection.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIScrollView.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace {

// The page's text keeps the margins of the app's own screens from the view's edges.
constexpr CGFloat PageMargin = 15;
constexpr int64_t FileDoesNotExist = -1100;

// Compares byte by byte through tolower. The casts matter: bytes above 0x7F, as in UTF-8 text, may
// be negative as char, which tolower does not accept.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// The bound is written as an addition so that a needle longer than the text ends the loop at once
// instead of wrapping an unsigned subtraction.
size_t findNoCase(std::string_view text, std::string_view needle, size_t from) {
    for (size_t i = from; i + needle.size() <= text.size(); ++i)
        if (startsWithNoCase(text.substr(i), needle))
            return i;
    return std::string_view::npos;
}

// Appends a code point in one to four bytes: U+00A9 becomes C2 A9 (0xA9 >> 6 is 2, the low six
// bits are 0x29) and U+20AC becomes E2 82 AC. A code of 0x110000 or more, past the end of Unicode,
// appends nothing.
void appendUTF8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x110000) {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The text of HTML character data: entities decoded, every run of blanks one space.
std::string decodeText(std::string_view html) {
    std::string out;
    bool blank = false;
    for (size_t i = 0; i < html.size(); ++i) {
        char c = html[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            // A blank is just noted here and written before the next visible character, so blanks
            // at either end vanish: "  a \n b " gives "a b".
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        if (c != '&') {
            out += c;
            continue;
        }
        size_t end = html.find(';', i);
        // With no semicolon within ten characters the ampersand stands for itself. The longest
        // name accepted has nine characters, enough for #x10FFFF.
        if (end == std::string_view::npos || end - i > 10) {
            out += c;
            continue;
        }
        std::string_view name = html.substr(i + 1, end - i - 1);
        static const std::pair<std::string_view, const char*> named[] = {
            {"amp", "&"},  {"lt", "<"},   {"gt", ">"},  {"quot", "\""},
            {"apos", "'"}, {"nbsp", " "}, {"copy", "©"}};
        bool decoded = false;
        for (auto& [entity, text] : named)
            if (name == entity) {
                out += text;
                decoded = true;
            }
        if (!decoded && name.size() > 1 && name[0] == '#') {
            // Both number forms are read: #65 in base 10 and #x41 in base 16 each give the letter
            // A.
            bool hex = name[1] == 'x' || name[1] == 'X';
            std::string digits(name.substr(hex ? 2 : 1));
            char* stop = nullptr;
            unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
            // The whole of the digits must parse, so "&#12zz;" is not taken for character 12 but
            // stays as written.
            if (!digits.empty() && stop && *stop == '\0') {
                appendUTF8(out, code);
                decoded = true;
            }
        }
        // An unknown name keeps its ampersand, and i stays on it, so the characters after it are
        // read as plain text: "&foo;" comes out unchanged.
        if (!decoded) {
            out += c;
            continue;
        }
        // Moves to the semicolon; the loop's own increment then steps past it.
        i = end;
    }
    return out;
}

// Looking for spaces alone is enough for the callers here, as decodeText has already turned the
// other blanks into spaces.
std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Takes the text between the end of the opening title tag and the closing tag, so attributes in
// the opening tag are passed over. A page without a complete title gives an empty string.
std::string pageTitleOf(const std::string& html) {
    size_t open = findNoCase(html, "<title", 0);
    if (open == std::string::npos)
        return {};
    size_t start = html.find('>', open);
    size_t close = findNoCase(html, "</title", open);
    // A closing tag found before the opening one's '>' would make the length below wrap around.
    if (start == std::string::npos || close == std::string::npos || close < start)
        return {};
    return trim(decodeText(std::string_view(html).substr(start + 1, close - start - 1)));
}

// One block of a page as a reader sees it: a paragraph, a heading, a list item... Its
// lines are those its line breaks make.
struct PageBlock {
    std::string text;
    // 1 to 6 for a heading, 0 for body text.
    int headingLevel = 0;
};

// The blocks a reader sees: no markup, scripts, styles or head. A block element ends
// the block before it and starts a new one; a line break starts a new line within the
// block.
std::vector<PageBlock> pageBlocksOf(const std::string& html) {
    static const std::string_view skipped[] = {"script", "style", "head", "template", "noscript"};
    static const std::string_view blocks[] = {
        "p",  "div", "li",      "tr",      "h1",     "h2",     "h3", "h4",         "h5",  "h6", "table",
        "ul", "ol",  "section", "article", "header", "footer", "hr", "blockquote", "pre", "dd", "dt"};
    std::vector<PageBlock> result;
    PageBlock block;
    // run holds raw characters since the last tag, entities still encoded; block holds the decoded
    // lines they end up in.
    std::string run;
    // Character data joins the current line; a run that is only blanks adds nothing.
    auto takeRun = [&] {
        std::string text = trim(decodeText(run));
        run.clear();
        if (text.empty())
            return;
        // trim took the blanks off the run's ends, so one space is put back between runs: "a
        // <b>bold</b> word" reads "a bold word". After a line break none is needed.
        if (!block.text.empty() && block.text.back() != '\n')
            block.text += ' ';
        block.text += text;
    };
    // Closes the current block and opens the next with the given heading level. An empty block is
    // not kept, so nested or adjacent block tags add no empty lines to the page.
    auto endBlock = [&](int nextHeading) {
        takeRun();
        // Line breaks at the end of a block would only add height below it.
        while (!block.text.empty() && block.text.back() == '\n')
            block.text.pop_back();
        if (!block.text.empty())
            result.push_back(block);
        block = PageBlock{{}, nextHeading};
    };
    size_t i = 0;
    while (i < html.size()) {
        if (html[i] != '<') {
            run += html[i++];
            continue;
        }
        // A comment leaves run as it is, so the text on both sides joins: "a<!-- x -->b" reads
        // "ab". An unclosed comment swallows the rest of the page.
        if (html.compare(i, 4, "<!--") == 0) {
            size_t end = html.find("-->", i + 4);
            i = end == std::string::npos ? html.size() : end + 3;
            continue;
        }
        size_t end = html.find('>', i);
        // A tag that is never closed ends the parse; the text gathered before it is still kept by
        // the last endBlock.
        if (end == std::string::npos)
            break;
        std::string_view tag = std::string_view(html).substr(i + 1, end - i - 1);
        bool closing = !tag.empty() && tag[0] == '/';
        if (closing)
            tag.remove_prefix(1);
        size_t nameEnd = 0;
        // The name stops at the first character that is no letter or digit, so "br/" gives "br"
        // and "h1 class=x" gives "h1".
        while (nameEnd < tag.size() && std::isalnum(static_cast<unsigned char>(tag[nameEnd])))
            ++nameEnd;
        std::string name(tag.substr(0, nameEnd));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        i = end + 1;
        if (!closing && std::find(std::begin(skipped), std::end(skipped), name) != std::end(skipped)) {
            // Jumps straight to the closing tag, because a '<' inside a script or style is no
            // markup. Without a closing tag the rest of the page is skipped.
            size_t close = findNoCase(html, "</" + name, i);
            size_t after = close == std::string::npos ? std::string::npos : html.find('>', close);
            i = after == std::string::npos ? html.size() : after + 1;
            continue;
        }
        if (name == "br") {
            takeRun();
            // A break before any text of the block adds no line; two in a row after text leave a
            // blank line.
            if (!block.text.empty())
                block.text += '\n';
            continue;
        }
        // Inline and unknown tags, and declarations such as the doctype, end the run but stay
        // within the block.
        if (std::find(std::begin(blocks), std::end(blocks), name) == std::end(blocks)) {
            takeRun();
            continue;
        }
        bool heading = name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
        // What follows an opening heading is the heading; what follows any other block
        // boundary is body text again.
        endBlock(heading && !closing ? name[1] - '0' : 0);
    }
    endBlock(0);
    return result;
}

// The page's text: its blocks, a line each, in order.
std::string pageTextOf(const std::vector<PageBlock>& blocks) {
    std::string text;
    for (auto& block : blocks) {
        if (!text.empty())
            text += '\n';
        text += block.text;
    }
    return text;
}

// The label that shows a page: its text is the whole page's, drawn block by block like
// a document, headings in bold and larger, a paragraph's spacing between blocks.
class PageLabel final : public UILabel {
  public:
    static constexpr CGFloat BodySize = 16;
    static constexpr CGFloat BlockSpacing = 10;

    // The blocks drive measuring and drawing, while the label's own text is set to the same
    // content so that text() gives the whole page.
    void setBlocks(std::vector<PageBlock> blocks) {
        m_blocks = std::move(blocks);
        setText(pageTextOf(m_blocks));
    }

    // Adds up the block heights with spacing between them, none before the first: three blocks of
    // 20 give 20 + 10 + 20 + 10 + 20 = 80. It must step as drawRect does, or the last blocks would
    // be cut off or leave a gap.
    CGFloat intrinsicHeightForWidth(CGFloat width) const override {
        CGFloat height = 0;
        for (size_t i = 0; i < m_blocks.size(); ++i)
            height += (i ? BlockSpacing : 0) + blockHeight(m_blocks[i], width);
        return std::ceil(height);
    }

    void drawRect(cairo_t* cr, CGRect) const override {
        CGRect b = bounds();
        CGFloat y = b.origin.y;
        for (auto& block : m_blocks) {
            CGFloat height = blockHeight(block, b.size.width);
            TextLayoutOptions options = blockOptions(block, b.size.width);
            TextRenderer::draw(cr, NSAttributedString(block.text),
                               CGRectMake(b.origin.x, y, b.size.width, height), options);
            y += height + BlockSpacing;
        }
    }

  private:
    static UIFont fontOf(const PageBlock& block) {
        // Levels 4 to 6 have the size of body text and differ from it by their bold font alone.
        static const CGFloat headingSizes[] = {20, 18, 17, 16, 16, 16};
        if (block.headingLevel >= 1 && block.headingLevel <= 6)
            return UIFont::boldSystemFontOfSize(headingSizes[block.headingLevel - 1]);
        return UIFont::systemFontOfSize(BodySize);
    }
    TextLayoutOptions blockOptions(const PageBlock& block, CGFloat width) const {
        // The label's options give the base, with no height limit, so that a long paragraph is
        // measured in full; the font is then the block's own.
        TextLayoutOptions options = layoutOptions({width, CGFLOAT_MAX_VALUE});
        options.font = fontOf(block);
        return options;
    }
    CGFloat blockHeight(const PageBlock& block, CGFloat width) const {
        return std::ceil(TextMeasurer::shared()
                             .measure(NSAttributedString(block.text), blockOptions(block, width))
                             .height);
    }

    std::vector<PageBlock> m_blocks;
};

std::string textOf(const Value::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

// Fetches one page over the URL connection and hands the result to the web view, if it
// still waits for this load.
class UIWebView::Loader : public URLConnectionDelegate,
                          public std::enable_shared_from_this<UIWebView::Loader> {
  public:
    // Holds the web view weakly, so a running load does not keep the view alive, and carries the
    // load number that tells the view whether the result is still wanted.
    Loader(std::weak_ptr<UIWebView> webView, uint64_t load) : m_webView(std::move(webView)), m_load(load) {}

    // Needs the loader to be owned by a shared_ptr already, as shared_from_this does; that is why
    // the connection is not made in the constructor.
    void start(const URLRequest& request) {
        m_connection =
            URLConnection::create(request, std::weak_ptr<URLConnectionDelegate>(shared_from_this()));
        m_connection->start();
    }
    void cancel() {
        if (m_connection)
            m_connection->cancel();
        m_connection.reset();
    }

    // Each response starts the body afresh, so what an earlier response of the same connection
    // delivered is not mixed in.
    void didReceiveResponse(URLConnection&, const URLResponse&) override { m_body.clear(); }
    void didReceiveData(URLConnection&, const Value::Bytes& data) override {
        m_body.insert(m_body.end(), data.begin(), data.end());
    }
    void connectionDidFinishLoading(URLConnection&) override {
        m_connection.reset();
        if (auto webView = m_webView.lock())
            webView->loadDidFinish(m_load, textOf(m_body));
    }
    void didFailWithError(URLConnection&, const Error& error) override {
        m_connection.reset();
        if (auto webView = m_webView.lock())
            webView->loadDidFail(m_load, error);
    }

  private:
    std::weak_ptr<UIWebView> m_webView;
    uint64_t m_load;
    std::shared_ptr<URLConnection> m_connection;
    Value::Bytes m_body;
};

UIWebView::UIWebView() {
    setBackgroundColor(UIColor::whiteColor());
}

// The label is created as a PageLabel, which show relies on when it casts m_textLabel back.
void UIWebView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    m_scrollView = UIScrollView::create(bounds());
    m_scrollView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_scrollView->setAlwaysBounceVertical(true);
    addSubview(m_scrollView);
    m_textLabel = UIView::make<PageLabel>();
    m_textLabel->setNumberOfLines(0);
    m_textLabel->setFont(UIFont::systemFontOfSize(PageLabel::BodySize));
    m_scrollView->addSubview(m_textLabel);
}

UIWebView::~UIWebView() {
    if (m_loader)
        m_loader->cancel();
}

void UIWebView::loadRequest(const URLRequest& request) {
    start(Entry{request, false, {}, {}}, UIWebViewNavigationTypeOther, -1);
}

// With no base address the request reads about:blank, while the entry keeps the empty string for
// baseURL().
void UIWebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    URLRequest request(baseURL.empty() ? "about:blank" : baseURL);
    start(Entry{request, true, html, baseURL}, UIWebViewNavigationTypeOther, -1);
}

// Raising m_load is what cancels: a posted start or a late result still carries the old number and
// is dropped. The page shown and the history stay.
void UIWebView::stopLoading() {
    ++m_load;
    if (m_loader)
        m_loader->cancel();
    m_loader.reset();
    m_loading = false;
}

// Does nothing until a first load has finished, as the history is then empty. The entry is passed
// by value, so later changes to the history don't touch the load.
void UIWebView::reload() {
    if (m_historyIndex >= 0)
        start(m_history[static_cast<size_t>(m_historyIndex)], UIWebViewNavigationTypeReload, m_historyIndex);
}

void UIWebView::goBack() {
    if (canGoBack())
        start(m_history[static_cast<size_t>(m_historyIndex - 1)], UIWebViewNavigationTypeBackForward,
              m_historyIndex - 1);
}

void UIWebView::goForward() {
    if (canGoForward())
        start(m_history[static_cast<size_t>(m_historyIndex + 1)], UIWebViewNavigationTypeBackForward,
              m_historyIndex + 1);
}

void UIWebView::start(Entry entry, UIWebViewNavigationType type, int historyIndex) {
    // NOTE: We keep ourselves: the delegate may let go of the view while it answers.
    auto self = sharedAs<UIWebView>();
    // A refusal returns before stopLoading, so the load already running goes on undisturbed.
    if (auto delegate = m_delegate.lock();
        delegate && !delegate->shouldStartLoadWithRequest(*this, entry.request, type))
        return;
    stopLoading();
    // Read after stopLoading, which has just raised it; an earlier reading would make this load
    // look outdated.
    uint64_t load = m_load;
    m_loading = true;
    m_request = entry.request;
    m_pending = std::move(entry);
    m_pendingHistoryIndex = historyIndex;
    std::weak_ptr<UIWebView> weak = self;
    RunLoop::main().post([weak, load]() {
        auto view = weak.lock();
        if (!view || view->m_load != load)
            return;
        if (auto delegate = view->m_delegate.lock())
            delegate->webViewDidStartLoad(*view);
        // The delegate may have stopped this load or started another from webViewDidStartLoad, and
        // m_pending may then belong to the other one.
        if (view->m_load != load)
            return;
        const Entry& pending = view->m_pending;
        const std::string& url = pending.request.url;
        // Given HTML comes first: its request may hold an http base address, which must not be
        // fetched.
        if (pending.isHTML) {
            view->loadDidFinish(load, pending.html);
        } else if (startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://")) {
            view->m_loader = std::make_shared<Loader>(weak, load);
            view->m_loader->start(pending.request);
        } else if (startsWithNoCase(url, "file://")) {
            std::ifstream file(url.substr(7), std::ios::binary);
            std::stringstream contents;
            contents << file.rdbuf();
            if (file)
                view->loadDidFinish(load, contents.str());
            else
                view->loadDidFail(load,
                                  Error(Error::URLDomain, FileDoesNotExist, "The file does not exist."));
        } else if (url == "about:blank") {
            view->loadDidFinish(load, "");
        } else {
            view->loadDidFail(load, Error(Error::URLDomain, Error::UnsupportedURL, "unsupported URL"));
        }
    });
}

// The history changes here and not in start, so a failed, stopped or refused load leaves it and
// the current position as they were.
void UIWebView::loadDidFinish(uint64_t load, const std::string& html) {
    if (load != m_load)
        return;
    auto self = sharedAs<UIWebView>();
    m_loader.reset();
    m_loading = false;
    m_baseURL = m_pending.isHTML ? m_pending.baseURL : m_pending.request.url;
    show(html);
    if (m_pendingHistoryIndex >= 0) {
        m_historyIndex = m_pendingHistoryIndex;
    } else {
        // A new page drops the entries ahead of the current one: with three entries and index 0
        // the history shrinks to one, the page is added, and the index becomes 1. For the first
        // page, index -1 shrinks it to zero entries.
        m_history.resize(static_cast<size_t>(m_historyIndex + 1));
        m_history.push_back(m_pending);
        m_historyIndex = static_cast<int>(m_history.size()) - 1;
    }
    // Comes last, so the delegate sees the new page and history and may start another load at
    // once; self keeps the view alive meanwhile.
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidFinishLoad(*this);
}

// Leaves the page shown, its title and the history untouched; m_request still names the address
// that failed.
void UIWebView::loadDidFail(uint64_t load, const Error& error) {
    if (load != m_load)
        return;
    auto self = sharedAs<UIWebView>();
    m_loader.reset();
    m_loading = false;
    if (auto delegate = m_delegate.lock())
        delegate->didFailLoadWithError(*this, error);
}

// Goes back to the top and asks for layout, because the label's height and the content size depend
// on the new text.
void UIWebView::show(const std::string& html) {
    m_html = html;
    m_title = pageTitleOf(html);
    auto& label = static_cast<PageLabel&>(*m_textLabel);
    label.setBlocks(pageBlocksOf(html));
    m_text = label.text();
    m_scrollView->setContentOffset(CGPointZero);
    setNeedsLayout();
}

void UIWebView::layoutSubviews() {
    UIView::layoutSubviews();
    CGRect b = bounds();
    m_scrollView->setFrame(b);
    // A view 320 wide gives lines of 290; one narrower than the two margins gives 0, not a
    // negative width. With text 80 high, the content below becomes 110 high.
    CGFloat width = std::max<CGFloat>(0, b.size.width - 2 * PageMargin);
    CGFloat height = m_text.empty() ? 0 : m_textLabel->intrinsicHeightForWidth(width);
    m_textLabel->setFrame(CGRectMake(PageMargin, PageMargin, width, height));
    m_scrollView->setContentSize(CGSizeMake(b.size.width, height + 2 * PageMargin));
}
