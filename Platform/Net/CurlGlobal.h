#pragma once

// Sets up libcurl once for the process, before the first handle is made. Safe from
// any thread.
void ensureCurlGlobalInit();
