#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// DesktopURLOpener does on a desktop what the phone does with the URLs the app opens.
// A call ("telprompt:" or "tel:") cannot be dialled here: an alert shows the number that
// would be dialled (the hotline as the settings write it for people, "400-000-0000"
// where "4000000000" is dialled), and the log says so. A web page ("http:" or "https:") goes to the
// desktop's opener (xdg-open) only after the user confirms it in an alert, because the
// address may come from the server. Other URLs (the payment providers' and the app's
// own scheme) stay inside the app: they are only recorded, as before. Main thread only.
class DesktopURLOpener {
  public:
    // Starts a program with these arguments (no shell) and answers whether it started.
    using Launcher = std::function<bool(const std::vector<std::string>& arguments)>;

    // Installs itself as the application's URL handler; the launcher defaults to
    // spawning the program and reaping it in the background.
    static void install(Launcher launcher = {});
    // What install() hands the application; public so tests can call it directly.
    static void handle(const std::string& url, const Launcher& launcher);

    // A web address that may go to the desktop's opener: http or https, and no
    // character that is not printable ASCII.
    static bool isWebURL(const std::string& url);
    static bool launchDetached(const std::vector<std::string>& arguments);
};
