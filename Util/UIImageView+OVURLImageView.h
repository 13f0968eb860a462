#pragma once

#include <memory>
#include <string>

class UIImageView;

// A plain URL loader for any image view: one downloader per view, made on first use
// with the default cache folder and kept for as long as the view lives. A picture in the
// cache shows at once; else the view downloads it and shows it when it has come (a
// body that is no picture shows nothing; a failure is logged). A new URL stops the
// load in progress. Main thread only.
namespace OVURLImageView {

void setUrl(const std::shared_ptr<UIImageView>& view, const std::string& url);
std::string url(const UIImageView& view);
void setImageCacheDir(const std::shared_ptr<UIImageView>& view, const std::string& dir);
std::string imageCacheDir(const UIImageView& view);
// Nothing while a load runs.
void startLoading(const std::shared_ptr<UIImageView>& view);
void stopLoading(const std::shared_ptr<UIImageView>& view);

} // namespace OVURLImageView
