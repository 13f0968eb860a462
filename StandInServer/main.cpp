// korvane-standin-server: runs the stand-in application server and payment provider on
// this machine for a person trying the app. It listens on loopback only and runs until
// it is interrupted.

#include "StandInServer/StandInServer.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

void usage() {
    std::cerr << "usage: korvane-standin-server [--port N] [--payment-port N] [--fixture FILE] "
                 "[--show-control-secret] [--app-settings FILE]\n"
                 "  --show-control-secret  print the secret the /control/ routes ask for (header "
              << StandInServer::kControlSecretHeader
              << ")\n"
                 "  --app-settings FILE    write the settings file of an app that talks to this server\n"
                 "  environment: KORVANE_STANDIN_WXPAY_KEY (WeChat Pay merchant key),\n"
                 "               KORVANE_STANDIN_ALIPAY_PUBLIC_KEY (file with the merchant's RSA public key, "
                 "PEM)\n";
}

// strtol stops at the first character it cannot use, so "80x" leaves end at the x and is rejected.
// A number too large for long comes back as the largest long and fails the range check.
std::optional<int> portArgument(const char* text) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 0 || value > 65535)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

// Exits with 2 for a bad command line, 1 when the server or the settings file fails, and 0 after a
// stop signal.
int main(int argc, char** argv) {
    StandInOptions options;
    bool showControlSecret = false;
    std::string appSettings;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // An option that needs a value but comes last matches no branch below and ends in the
        // usage text.
        bool hasValue = i + 1 < argc;
        if ((argument == "--port" || argument == "--payment-port") && hasValue) {
            auto port = portArgument(argv[++i]);
            if (!port) {
                usage();
                return 2;
            }
            (argument == "--port" ? options.port : options.paymentPort) = *port;
        } else if (argument == "--fixture" && hasValue) {
            options.fixture = argv[++i];
        } else if (argument == "--show-control-secret") {
            showControlSecret = true;
        } else if (argument == "--app-settings" && hasValue) {
            appSettings = argv[++i];
        } else {
            usage();
            return 2;
        }
    }
    // Keys come from the environment, never from the repository.
    if (const char* key = std::getenv("KORVANE_STANDIN_WXPAY_KEY"))
        options.provider.wechatMerchantKey = key;
    // The variable holds a path, not the key itself. A file that cannot be read leaves the text
    // empty, which is reported below as if the variable were not set.
    if (const char* path = std::getenv("KORVANE_STANDIN_ALIPAY_PUBLIC_KEY")) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        options.provider.alipayPublicKeyPem = text.str();
    }

    // Block the stop signals before any thread starts, so only sigwait below sees them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Threads inherit the mask of the thread that creates them, so this has to come before the
    // server is constructed.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A write to a connection the peer has closed then returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        // The server lives as long as this block: leaving it by a signal, a return or an exception
        // runs its destructor. An exception thrown while it is constructed is printed by the
        // handler below.
        StandInServer server(options);
        auto demo = server.demoAccount();
        std::cout << "Korvane stand-in server\n"
                  << "  application server: " << server.baseURL() << "\n"
                  << "  payment provider:   " << server.paymentBaseURL() << "\n"
                  << "  test CA certificate: " << server.caCertificatePath().string() << "\n"
                  << "  demo account: " << demo.phoneNo << " / " << demo.password << "\n";
        // The secret opens the control routes to whoever holds it, so it is shown only on request.
        if (showControlSecret)
            std::cout << "  control secret: " << server.controlSecret() << "\n";
        if (options.provider.wechatMerchantKey.empty())
            std::cout << "  (KORVANE_STANDIN_WXPAY_KEY is not set: WeChat Pay orders are refused)\n";
        if (options.provider.alipayPublicKeyPem.empty())
            std::cout << "  (KORVANE_STANDIN_ALIPAY_PUBLIC_KEY is not set: Alipay payments are refused)\n";
        if (!appSettings.empty()) {
            std::ofstream out(appSettings, std::ios::trunc);
            out << server.appSettingsJson();
            // The flush pushes buffered text out, so a file that could not be opened and a write
            // that failed both show up here. The program then stops rather than run with settings
            // the app cannot read.
            if (!out.flush()) {
                std::cerr << "korvane-standin-server: cannot write " << appSettings << std::endl;
                return 1;
            }
        }
        std::cout << "Press Ctrl-C to stop." << std::endl;
        int received = 0;
        // Sleeps until SIGINT or SIGTERM is pending and takes it without running a handler. One
        // that came during startup has stayed pending because of the mask, so it ends the wait at
        // once.
        sigwait(&signals, &received);
        std::cout << "stopping" << std::endl;
    } catch (const std::exception& error) {
        std::cerr << "korvane-standin-server: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
