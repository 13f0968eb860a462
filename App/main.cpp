#include "App/AppDelegate.h"
#include "Platform/UI/UIApplication.h"

#include <memory>

int main(int argc, char** argv) {
    return UIApplicationMain(argc, argv, std::make_shared<AppDelegate>());
}
