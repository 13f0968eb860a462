#include "Account/JPushHelper.h"

std::shared_ptr<JPushHelper> JPushHelper::sharedInstance() {
    static auto helper = std::make_shared<JPushHelper>();
    return helper;
}

void JPushHelper::configue(const Value&) {}

void JPushHelper::resetBadge() {}
