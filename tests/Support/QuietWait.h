#pragma once

// Runs the main run loop until everything set in motion has come to rest: the global
// worker queue has nothing queued or running, and a turn of the loop finds no task,
// timer or source to run. A test that shows that something did not happen asserts
// after this, instead of waiting some time on the real clock. Answers false when that
// does not come within `timeout` real seconds (something keeps running).
bool runUntilQuiet(double timeout = 10);
