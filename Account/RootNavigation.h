#pragma once

#include <memory>

class UIViewController;

// Pushes a screen, animated, on the app's root navigation stack, whatever screen is in
// front: the way code without a screen of its own (a table cell, a push alert) opens
// one. Does nothing when the app offers no navigation (a screen run by itself).
void pushOnRootNavigation(const std::shared_ptr<UIViewController>& screen);
