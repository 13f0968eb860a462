#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// URLComponents reads an absolute URL of any scheme (an app's own "korvane://" too)
// into its scheme, host and query items, with libcurl's URL parser. Query items are
// split at "&" and "=" and percent-decoded ("+" stays a plus). Immutable; any thread.
class URLComponents {
  public:
    using QueryItems = std::vector<std::pair<std::string, std::string>>;

    // Nothing for text that is not an absolute URL.
    static std::optional<URLComponents> parse(std::string_view url);

    const std::string& scheme() const { return m_scheme; }
    // Lower-cased by the parser; empty when the URL has none.
    const std::string& host() const { return m_host; }
    const QueryItems& queryItems() const { return m_queryItems; }
    // The first item of that name.
    std::optional<std::string> queryValue(std::string_view name) const;

  private:
    std::string m_scheme;
    std::string m_host;
    QueryItems m_queryItems;
};
