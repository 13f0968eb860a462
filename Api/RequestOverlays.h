#pragma once

#include <functional>
#include <string>

// RequestOverlays is how the server calls speak to the person using the app without
// knowing the screens: a transient message on the key window, a loading overlay, and
// the removal of overlays. By default these are the overlays of the application's key
// window (HUDView); tests plug in recorders instead.
//
// Main thread only, like the overlays themselves.
class RequestOverlays {
  public:
    struct Presenter {
        // A transient message on the key window: no subtitle, dismissed by a touch or
        // after 1.5 seconds. Never called with an empty text.
        std::function<void(const std::string& text)> showMessage;
        // Removes every overlay that is up.
        std::function<void()> dismissAll;
        // Removes the oldest overlay only (the loading overlay shown before a call).
        std::function<void()> dismissCurrent;
        // A loading overlay on the key window that a touch may dismiss.
        std::function<void(const std::string& text)> showLoading;
    };

    static void setPresenter(Presenter presenter);
    // Back to the overlays of the key window.
    static void reset();
    // The overlays of the key window.
    static Presenter keyWindowPresenter();

    // Shows nothing for the empty text, as the overlays themselves do.
    static void showMessage(const std::string& text);
    static void dismissAll();
    static void dismissCurrent();
    static void showLoading(const std::string& text);
};
