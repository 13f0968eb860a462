#include "App/DesktopApp.h"

#include "App/AppOptions.h"
#include "App/AppTour.h"
#include "Platform/Core/Bundle.h"
#include "Platform/Core/FdSource.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Settings.h"
#include "Platform/Graphics/FontConfiguration.h"
#include "Platform/Services/SdlLibrary.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/Window/DesktopURLOpener.h"
#include "Platform/Window/DesktopWindow.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <sys/signalfd.h>
#include <thread>
#include <unistd.h>

namespace {

// Without a window, Ctrl-C and SIGTERM stop the run loop (and a tour after its current
// step), so the app ends through its terminate path instead of dying in the middle of a
// write. (The window's SDL does the same for it.)
class StopSignals {
  public:
    StopSignals() {
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
        m_fd = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
        if (m_fd >= 0)
            m_source = FdSource::watch(m_fd, FdSource::Read, [this](int fd, unsigned) {
                signalfd_siginfo info;
                while (read(fd, &info, sizeof info) == sizeof info) {
                }
                m_received = true;
                RunLoop::main().stop();
            });
    }
    bool received() const { return m_received; }
    ~StopSignals() {
        m_source.reset();
        if (m_fd >= 0)
            close(m_fd);
    }

  private:
    int m_fd = -1;
    bool m_received = false;
    std::unique_ptr<FdSource> m_source;
};

// Lets go of the application's delegate, windows and screens once the app has ended,
// while the services their destructors still reach (notifications, the run loop) are
// alive; left to the end of the process, they would be destroyed in whatever order the
// statics were made.
int finish(int status) {
    UIApplication::reset();
    return status;
}

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

} // namespace

int DesktopApp::main(int argc, char** argv, std::shared_ptr<UIApplicationDelegate> delegate) {
    std::string error;
    AppOptions options = AppOptions::parse(argc, argv, &error);
    if (!error.empty()) {
        std::cerr << "korvane: " << error << "\n" << AppOptions::usage();
        return 2;
    }
    if (options.help) {
        std::cout << AppOptions::usage();
        return 0;
    }
    // A bad settings file stops the app before any window opens or request goes out.
    // Reading the settings wrote its one line, which names the file and the key.
    if (Settings::shared().loadError())
        return 1;
    // The first text measured waits for the font configuration; read from now on, it is
    // ready sooner, while SDL loads and the app launches.
    FontConfiguration::loadInBackground();

    if (!options.headless) {
        if (!hasDisplay()) {
            std::cerr << AppOptions::noDisplayMessage() << std::endl;
            return 1;
        }
        // SDL and the fifty libraries it brings load on a thread of their own while the app
        // launches; the window opens after the launch, before the first frame. When it
        // cannot, the launched app ends through its terminate path.
        std::jthread loadingSdl([] { SdlLibrary::load(); });
        DesktopURLOpener::install();
        std::unique_ptr<DesktopWindow> window;
        auto openWindow = [&] {
            DesktopWindow::Options windowOptions;
            windowOptions.scale = options.scale;
            windowOptions.title =
                Bundle::main().objectForInfoDictionaryKey("CFBundleDisplayName").value_or("Korvane");
            window = DesktopWindow::open(windowOptions, &error);
            if (!window)
                std::cerr << "korvane: " << error << "\n" << AppOptions::noDisplayMessage() << std::endl;
            return window != nullptr;
        };
        return finish(UIApplicationMain(argc, argv, std::move(delegate), openWindow));
    }

    StopSignals stopSignals;
    if (!options.tourDirectory)
        return finish(UIApplicationMain(argc, argv, std::move(delegate)));

    auto application = UIApplication::sharedApplication();
    if (!application->launch(delegate))
        return 1;
    AppTour tour(*options.tourDirectory);
    auto steps = AppTour::mainRoad();
    if (options.tourSteps && static_cast<size_t>(*options.tourSteps) < steps.size())
        steps.resize(static_cast<size_t>(*options.tourSteps));
    int failed = tour.run(steps, [&] { return stopSignals.received(); });
    delegate->applicationWillTerminate(*application);
    delegate.reset();
    application.reset();
    return finish(failed == 0 ? 0 : 1);
}
