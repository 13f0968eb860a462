#include "Platform/Net/CurlEasy.h"

#include "Platform/Net/CurlGlobal.h"

#include <utility>

CurlEasy::CurlEasy() {
    ensureCurlGlobalInit();
    m_handle = curl_easy_init();
}

CurlEasy::~CurlEasy() {
    reset();
}

void CurlEasy::reset() {
    m_registration.reset();
    if (auto* handle = std::exchange(m_handle, nullptr))
        curl_easy_cleanup(handle);
}

bool CurlEasy::start(CurlMultiDriver::Completion completion) {
    if (!m_handle || isRunning())
        return false;
    m_registration = CurlMultiDriver::shared().add(m_handle, std::move(completion));
    return isRunning();
}
