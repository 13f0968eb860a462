/*
 * Returns quietly on the main thread; elsewhere it prints the caller's name and aborts.
 */
#include "Platform/Core/MainThread.h"

#include "Platform/Core/RunLoop.h"

#include <cstdio>
#include <cstdlib>

void MainThread::require(const char* function) {
    if (RunLoop::isMainThread())
        return;
    std::fprintf(stderr, "%s called off the main thread\n", function);
    std::abort();
}
