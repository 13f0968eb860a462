/*
 * Keeps one cookie list on a curl share handle. attach() joins a transfer's handle to it, and a
 * control handle joined the same way lists and clears the cookies. curl calls lock and unlock
 * around its own access to the shared data, while m_controlMutex keeps two threads from using the
 * control handle at once.
 */
#include "Platform/Net/HTTPCookieStorage.h"

#include "Platform/Core/SharedState.h"
#include "Platform/Net/CurlGlobal.h"

HTTPCookieStorage& HTTPCookieStorage::shared() {
    // Never destroyed: transfers still running at exit may refer to the share.
    static auto* storage = new HTTPCookieStorage;
    static const SharedState::Reset reset([] { storage->deleteAllCookies(); });
    return *storage;
}

HTTPCookieStorage::HTTPCookieStorage() {
    ensureCurlGlobalInit();
    m_share = curl_share_init();
    curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &HTTPCookieStorage::lock);
    curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &HTTPCookieStorage::unlock);
    curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    m_control = curl_easy_init();
    // Comes last: the share must exist and have its lock functions before a handle joins it,
    // because curl refuses to change a share in use.
    attach(m_control);
}

void HTTPCookieStorage::lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<HTTPCookieStorage*>(self)->m_dataMutex[data].lock();
}

void HTTPCookieStorage::unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<HTTPCookieStorage*>(self)->m_dataMutex[data].unlock();
}

void HTTPCookieStorage::attach(CURL* easy) {
    if (!easy || !m_share)
        return;
    curl_easy_setopt(easy, CURLOPT_SHARE, m_share);
    // An empty file name switches the cookie engine on without reading any file.
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
}

void HTTPCookieStorage::deleteAllCookies() {
    std::lock_guard guard(m_controlMutex);
    if (m_control)
        curl_easy_setopt(m_control, CURLOPT_COOKIELIST, "ALL");
}

std::vector<std::string> HTTPCookieStorage::cookieLines() const {
    std::lock_guard guard(m_controlMutex);
    std::vector<std::string> lines;
    curl_slist* list = nullptr;
    // curl builds this list for the caller, who must free it. An empty store gives a null list,
    // hence no lines.
    if (!m_control || curl_easy_getinfo(m_control, CURLINFO_COOKIELIST, &list) != CURLE_OK)
        return lines;
    for (auto* item = list; item; item = item->next)
        lines.emplace_back(item->data);
    curl_slist_free_all(list);
    return lines;
}
