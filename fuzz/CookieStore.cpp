// Hands any bytes to the shared cookie store as the Set-Cookie lines of a reply from
// one site, then lists and clears the store. Every listed cookie must be one line of
// seven tab-separated fields, and clearing must leave nothing. Nothing may crash, hang
// or leak. Longer runs: see "Fuzzing" in the README.
#include "Platform/Net/HTTPCookieStorage.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

// A transfer handle attached to the store, as every request's is, pointed at a site so
// that domain and path rules have something to match.
CURL* replyHandle() {
    static CURL* handle = [] {
        CURL* easy = curl_easy_init();
        HTTPCookieStorage::shared().attach(easy);
        curl_easy_setopt(easy, CURLOPT_URL, "https://shop.example.com/account/login");
        return easy;
    }();
    return handle;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& store = HTTPCookieStorage::shared();
    CURL* easy = replyHandle();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // Each line of the input is one field of the reply's head; a NUL would end the
    // text curl reads, so it ends the line as well.
    size_t lines = 0;
    while (!text.empty() && lines < 64) {
        size_t end = text.find_first_of(std::string_view("\n\0", 2));
        std::string line(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lines;
        // Lines in the cookie-file format (tabs) and "Set-Cookie:" lines are both read.
        curl_easy_setopt(easy, CURLOPT_COOKIELIST, ("Set-Cookie: " + line).c_str());
        curl_easy_setopt(easy, CURLOPT_COOKIELIST, line.c_str());
    }
    for (const std::string& cookie : store.cookieLines()) {
        require(cookie.find('\n') == std::string::npos);
        require(std::count(cookie.begin(), cookie.end(), '\t') >= 6);
    }
    store.deleteAllCookies();
    require(store.cookieLines().empty());
    return 0;
}
