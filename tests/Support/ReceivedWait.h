#pragma once

#include <cstddef>
#include <string>

class StandInServer;

// Runs the main run loop until `count` requests for `path` have reached the stand-in
// server, or `timeout` seconds pass; answers whether they arrived. The server records a
// request on its own threads, which the loop cannot see, so a helper thread waits on
// the server's own signal and wakes the loop when it comes: no polling timer.
bool runUntilReceived(const StandInServer& server, const std::string& path, size_t count = 1,
                      double timeout = 10);
