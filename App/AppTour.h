#pragma once

#include "Platform/Window/DesktopInput.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIView;
class UIViewController;

// AppTour drives the running app through its main road by itself, without a display:
// each step acts as a person would (taps and typing go through the same input paths
// as the desktop window's mouse and keys), waits for the screen it leads to, lets the
// app settle, and writes a picture of the whole screen as "NN-name.png". A step that
// fails is reported with its reason and the tour goes on, so one broken screen does not
// hide the others. Main thread only; the app must have been launched.
class AppTour {
  public:
    using Action = std::function<bool(AppTour&)>;
    struct Step {
        std::string name;
        Action action;
    };

    // The main road, in order (AppTourSteps.cpp). Adding a step is one line there.
    static std::vector<Step> mainRoad();

    explicit AppTour(std::filesystem::path directory);
    // Runs the steps, or those before `stopRequested` answers true; answers how many
    // failed (a tour stopped early counts the steps left out as failed).
    int run(const std::vector<Step>& steps, const std::function<bool()>& stopRequested = {});

    // What steps use. Each answers false (with a reason for the report) when the app did
    // not do what a person would expect in time.
    bool waitFor(const std::function<bool()>& condition, const std::string& what, double timeout = 10);
    // The top screen of the app's navigation stack (or a screen presented over it, or one
    // shown over everything as a child of the window's root screen) is of this class and
    // has appeared.
    bool waitForScreen(const std::string& className, double timeout = 10);
    bool waitForText(const std::string& text, double timeout = 10);
    bool waitForOutlet(const std::string& name, double timeout = 10);
    // Loading and message overlays have gone (a message goes by itself after a while).
    bool waitForOverlaysToGo(double timeout = 10);
    // An alert (or action sheet) shows the text in its title, message or a button. Push
    // messages arrive as alerts, on the push client's next fetch.
    bool waitForAlert(const std::string& text, double timeout = 15);
    // A push message showing the text. Push messages come one at a time, each once the
    // one before has been answered, so messages that come first (other orders of the
    // account moving on) are answered with "取消" until this one shows.
    bool waitForPushMessage(const std::string& text, double timeout = 15);
    bool tap(const std::shared_ptr<UIView>& view);
    bool tapText(const std::string& text);
    // A tap in the middle of the screen, on whatever shows there.
    bool tapMiddle();
    bool tapOutlet(const std::string& name);
    // Scrolls the list under the middle of the screen down with the mouse wheel until the
    // text shows.
    bool scrollToText(const std::string& text);
    // The first item of the front-most grid (a collection view) on screen, once one shows.
    bool tapFirstItem();
    // Taps the outlet's text input and types the text into it.
    bool type(const std::string& outlet, const std::string& text);
    // The button of the front-most alert, or of the front-most one that shows `showing`.
    bool pressAlertButton(const std::string& title, const std::string& showing = "");
    // Presses the button on every alert that has one (push messages nobody waits for).
    bool closeAlerts(const std::string& title);
    // The navigation bar's back button (the Escape key of the window, pressed once more
    // to end the editing under way first).
    bool back();
    // Back, then waits for the screen it returns to.
    bool backTo(const std::string& className);
    std::shared_ptr<UIViewController> topScreen() const;
    // Moves the stand-in server's clock on, as time passing would, so that orders in
    // progress finish. The server is the one the app talks to; its control secret comes
    // from KORVANE_TOUR_CONTROL_SECRET (scripts/lib/standin-session.sh sets it).
    bool advanceServerClock(int seconds);
    bool fail(const std::string& why);

  private:
    void settle(double quietTime);
    // waitForAlert, pressing `answerEarlier` (when not empty) on the alerts that show first.
    bool waitForAlertAnswering(const std::string& text, const std::string& answerEarlier, double timeout);
    bool writePicture(const std::filesystem::path& path);

    std::filesystem::path m_directory;
    DesktopInput m_input;
    std::string m_failure;
};
