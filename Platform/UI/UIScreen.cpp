/*
 * Answers size and scale queries from a directly set value first, then a positive setting, then a
 * built-in default, reading them afresh on each call so that a changed setting shows at once.
 */
#include "Platform/UI/UIScreen.h"

#include "Platform/Core/SharedState.h"

#if __has_include("Platform/Core/Settings.h")
#include "Platform/Core/Settings.h"
#define KORVANE_HAS_SETTINGS 1
#else
#define KORVANE_HAS_SETTINGS 0
#endif

std::shared_ptr<UIScreen> UIScreen::mainScreen() {
    static auto screen = std::make_shared<UIScreen>();
    static const SharedState::Reset reset([] { screen->reset(); });
    return screen;
}

CGRect UIScreen::bounds() const {
    if (m_size)
        return CGRectMake(0, 0, m_size->width, m_size->height);
    CGFloat width = 320, height = 568;
#if KORVANE_HAS_SETTINGS
    if (Settings::shared().screenWidth() > 0)
        width = Settings::shared().screenWidth();
    // Width and height fall back separately: a setting of 400 for the width alone gives 400 × 568.
    if (Settings::shared().screenHeight() > 0)
        height = Settings::shared().screenHeight();
#endif
    return CGRectMake(0, 0, width, height);
}

CGFloat UIScreen::scale() const {
    if (m_scale)
        return *m_scale;
#if KORVANE_HAS_SETTINGS
    if (Settings::shared().screenScale() > 0)
        return Settings::shared().screenScale();
#endif
    return 2;
}

CGRect UIScreen::applicationFrame() const {
    CGRect b = bounds();
    // The default screen gives a frame of 320 × 548 at y 20.
    return CGRectMake(0, 20, b.size.width, b.size.height - 20);
}

void UIScreen::reset() {
    m_size.reset();
    m_scale.reset();
}
