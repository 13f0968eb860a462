#pragma once

#include <memory>

class UIApplicationDelegate;

// DesktopApp runs the app on this computer as the command line asks (AppOptions): in a
// desktop window, the main run loop turning until the window is closed or the app is
// interrupted; or headless, either until interrupted or through the tour, whose result
// is the exit status. Without a display and without --headless it says so in one line;
// with a bad settings file it stops at once, after the settings' one line.
// Either way the app ends through the application's terminate path.
class DesktopApp {
  public:
    // The exit status: 0, 1 when the app could not run (a bad settings file among the
    // reasons) or a tour step failed, 2 for wrong options.
    static int main(int argc, char** argv, std::shared_ptr<UIApplicationDelegate> delegate);
};
