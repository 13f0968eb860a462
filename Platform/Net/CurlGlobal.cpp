/*
 * Runs curl_global_init() once however many threads call; a failure is only logged, and later
 * calls don't retry.
 */
#include "Platform/Net/CurlGlobal.h"

#include "Platform/Core/Log.h"

#include <curl/curl.h>

#include <mutex>

void ensureCurlGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            Log::error("network: libcurl could not be set up; every transfer will fail");
    });
}
