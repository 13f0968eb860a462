/*
 * Gives image views a URL loader by keeping a table from view address to an Attachment, which
 * pairs a downloader with the delegate that receives its result. Setting a URL starts a load,
 * which tries the cached data first and goes to the downloader only when that yields no picture.
 * The table owns the attachments and these hold their views weakly, so dead entries are cleared
 * whenever a lookup is made.
 */
#include "Util/UIImageView+OVURLImageView.h"

#include "Platform/Core/Log.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UIImageView.h"
#include "Util/OVDownloader.h"

#include <map>

namespace {

// The downloader attached to one image view, and its delegate.
class Attachment : public OVDownloaderDelegate {
  public:
    explicit Attachment(const std::shared_ptr<UIImageView>& view)
        : view(view), loader(OVDownloader::create()) {}

    // After an error the view keeps the picture it had. On success the view may already be gone,
    // hence the lock, and absent data is treated as empty bytes.
    void onDownloaderFinish(OVDownloader& downloader, const std::optional<Error>& error) override {
        if (error) {
            Log::error("picture download failed: " + error->localizedDescription());
            return;
        }
        if (auto shown = view.lock())
            shown->setImage(UIImage::imageWithData(downloader.data().value_or(Value::Bytes{})));
    }

    // Must stay weak: the table owns this object, so a strong pointer would keep the view alive
    // and its entry would never expire.
    std::weak_ptr<UIImageView> view;
    std::shared_ptr<OVDownloader> loader;
};

// Views have no slot for objects of others, so the attachments live in this table,
// keyed by view. An entry whose view is gone is dropped on the next visit, stopping its
// download; its answer could reach nothing anyway, as the view is held weakly.
std::map<const UIImageView*, std::shared_ptr<Attachment>>& attachments() {
    static std::map<const UIImageView*, std::shared_ptr<Attachment>> table;
    return table;
}

void pruneAttachments() {
    auto& table = attachments();
    for (auto it = table.begin(); it != table.end();) {
        if (it->second->view.expired()) {
            // The delegate is detached before the stop, so the stop cannot call back into an
            // attachment about to be erased.
            it->second->loader->setDelegate({});
            it->second->loader->stop();
            it = table.erase(it);
        } else {
            ++it;
        }
    }
}

std::shared_ptr<Attachment> find(const UIImageView& view) {
    // Pruning has to come first. Keys are bare addresses, and a new view may be allocated where a
    // dead one stood; it would otherwise inherit that view's downloader and URL.
    pruneAttachments();
    auto it = attachments().find(&view);
    return it == attachments().end() ? nullptr : it->second;
}

std::shared_ptr<Attachment> attachment(const std::shared_ptr<UIImageView>& view) {
    if (auto found = find(*view))
        return found;
    auto created = std::make_shared<Attachment>(view);
    attachments()[view.get()] = created;
    return created;
}

} // namespace

namespace OVURLImageView {

void setUrl(const std::shared_ptr<UIImageView>& view, const std::string& url) {
    auto attached = attachment(view);
    // Setting the same URL again does not retry a failed load; startLoading does that.
    if (attached->loader->url() == url)
        return;
    attached->loader->stop();
    attached->loader->setUrl(url);
    startLoading(view);
}

std::string url(const UIImageView& view) {
    auto attached = find(view);
    return attached ? attached->loader->url() : std::string();
}

void setImageCacheDir(const std::shared_ptr<UIImageView>& view, const std::string& dir) {
    attachment(view)->loader->setDownloadDir(dir);
}

std::string imageCacheDir(const UIImageView& view) {
    // Reading creates no attachment; a view without one reports the default folder.
    auto attached = find(view);
    return attached ? attached->loader->downloadDir() : OVDownloader::defaultDownloadDir();
}

void startLoading(const std::shared_ptr<UIImageView>& view) {
    auto attached = attachment(view);
    auto& loader = attached->loader;
    if (loader->loading())
        return;
    // Cached data that does not decode as a picture is ignored and the download goes ahead.
    if (auto cached = OVDownloader::dataHasDownloaded(loader->url(), loader->downloadDir())) {
        if (auto picture = UIImage::imageWithData(*cached)) {
            view->setImage(picture);
            return;
        }
    }
    // Attached on every start because stopLoading detaches it; without it the finished download
    // would never reach the view.
    loader->setDelegate(std::weak_ptr<OVDownloaderDelegate>(attached));
    loader->start();
}

void stopLoading(const std::shared_ptr<UIImageView>& view) {
    auto attached = attachment(view);
    attached->loader->stop();
    attached->loader->setDelegate({});
}

} // namespace OVURLImageView
