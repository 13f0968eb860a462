#include "Platform/Net/CurlEasy.h"

#include "Platform/Net/CurlGlobal.h"

#include <mutex>
#include <utility>
#include <vector>

namespace {

// Handles given back with every option reset, kept for the next transfer: making a
// handle and freeing it again (with its buffers) costs more than resetting one. A
// reset handle keeps only what curl keeps across a reset (its share, caches and
// connections), none of which belongs to one request. Guarded, since a synchronous
// request may run on any thread.
constexpr size_t SpareHandles = 4;
std::mutex g_spareMutex;
std::vector<CURL*>& spares() {
    // Never destroyed: a handle freed after the end of main still finds it.
    static auto* handles = new std::vector<CURL*>;
    return *handles;
}

} // namespace

CurlEasy::CurlEasy() {
    {
        std::lock_guard guard(g_spareMutex);
        if (!spares().empty()) {
            m_handle = spares().back();
            spares().pop_back();
            return;
        }
    }
    ensureCurlGlobalInit();
    m_handle = curl_easy_init();
}

CurlEasy::~CurlEasy() {
    reset();
}

void CurlEasy::reset() {
    m_registration.reset();
    auto* handle = std::exchange(m_handle, nullptr);
    if (!handle)
        return;
    // A reset forgets the handle's list of cookie files to read without freeing it;
    // clearing it first frees it (the shared cookies stay in their store).
    curl_easy_setopt(handle, CURLOPT_COOKIEFILE, nullptr);
    curl_easy_reset(handle);
    {
        std::lock_guard guard(g_spareMutex);
        if (spares().size() < SpareHandles) {
            spares().push_back(handle);
            return;
        }
    }
    curl_easy_cleanup(handle);
}

bool CurlEasy::start(CurlMultiDriver::Completion completion) {
    if (!m_handle || isRunning())
        return false;
    m_registration = CurlMultiDriver::shared().add(m_handle, std::move(completion));
    return isRunning();
}
