/*
 * Answers the version and model from the first source that has one: a value set directly, then the
 * settings when they are built in, then a fixed default. currentDevice makes one shared device on
 * first use and registers its reset with SharedState.
 */
#include "Platform/UI/UIDevice.h"

#include "Platform/Core/SharedState.h"

#if __has_include("Platform/Core/Settings.h")
#include "Platform/Core/Settings.h"
#define KORVANE_HAS_SETTINGS 1
#else
#define KORVANE_HAS_SETTINGS 0
#endif

std::shared_ptr<UIDevice> UIDevice::currentDevice() {
    static auto device = std::make_shared<UIDevice>();
    static const SharedState::Reset reset([] { device->reset(); });
    return device;
}

std::string UIDevice::systemVersion() const {
    // A value set directly wins whatever it holds; a setting counts only when it is not empty.
    if (m_systemVersion)
        return *m_systemVersion;
#if KORVANE_HAS_SETTINGS
    std::string version = Settings::shared().systemVersion();
    if (!version.empty())
        return version;
#endif
    return "7.0";
}

std::string UIDevice::model() const {
    if (m_model)
        return *m_model;
#if KORVANE_HAS_SETTINGS
    std::string model = Settings::shared().deviceModel();
    if (!model.empty())
        return model;
#endif
    return "iPhone";
}

void UIDevice::reset() {
    m_systemVersion.reset();
    m_model.reset();
}
