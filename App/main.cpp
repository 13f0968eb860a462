/*
 * Hands a new AppDelegate to DesktopApp and exits with its status.
 */
#include "App/AppDelegate.h"
#include "App/DesktopApp.h"

#include <memory>

int main(int argc, char** argv) {
    return DesktopApp::main(argc, argv, std::make_shared<AppDelegate>());
}
