#include "Platform/Window/DesktopWindow.h"

#include "Platform/Core/FdSource.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Timer.h"
#include "Platform/Graphics/CairoHandle.h"
#include "Platform/Services/SdlLibrary.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIViewRenderer.h"
#include "Platform/Window/DisplayConnection.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How often events are read when the display connection cannot be watched, and, after
// a key, while an input method may still send its text over its own connection.
constexpr double PollInterval = 1.0 / 30;
constexpr int InputMethodPollTicks = 10;

CGPoint pointOf(int x, int y, double scale) {
    return CGPointMake(x / scale, y / scale);
}

} // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::open(const Options& options, std::string* error) {
    std::unique_ptr<DesktopWindow> window(new DesktopWindow());
    if (!window->create(options, error))
        return nullptr;
    return window;
}

bool DesktopWindow::create(const Options& options, std::string* error) {
    m_sdl = SdlLibrary::load(error);
    if (!m_sdl)
        return false;
    auto fail = [&](const std::string& what) {
        if (error)
            *error = what + ": " + m_sdl->GetError();
        return false;
    };
    // The picture is drawn by cairo already; SDL only copies it to the window, so no GL
    // driver (and none of its threads, which race with the exit) is loaded for it.
    m_sdl->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (m_sdl->InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail("no display");
    m_videoStarted = true;

    CGRect screen = UIScreen::mainScreen()->bounds();
    m_scale = options.scale > 0 ? options.scale : UIScreen::mainScreen()->scale();
    SDL_Rect usable;
    if (options.scale <= 0 && m_sdl->GetDisplayUsableBounds(0, &usable) == 0) {
        while (m_scale > 0.5 &&
               (screen.size.width * m_scale > usable.w || screen.size.height * m_scale > usable.h))
            m_scale -= 0.5;
    }
    m_width = std::max(1, static_cast<int>(std::ceil(screen.size.width * m_scale)));
    m_height = std::max(1, static_cast<int>(std::ceil(screen.size.height * m_scale)));

    m_window = m_sdl->CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   m_width, m_height, SDL_WINDOW_SHOWN);
    if (!m_window)
        return fail("cannot open a window");
    m_canvas = Cairo::Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_width, m_height));
    if (cairo_surface_status(m_canvas.get()) != CAIRO_STATUS_SUCCESS) {
        if (error)
            *error = "no memory for the window's picture";
        return false;
    }
    m_sdl->StartTextInput();

    int fd = displayConnectionFd(*m_sdl, m_window);
    if (fd >= 0) {
        m_displaySource = FdSource::watch(fd, FdSource::Read, [this](int, unsigned) { pumpEvents(); });
    } else {
        Log::info("window: the display connection cannot be watched; reading its events " +
                  std::to_string(static_cast<int>(1 / PollInterval)) + " times a second");
        m_pollTimer = Timer::repeating(PollInterval, [this] { pumpEvents(); });
    }
    RunLoop::main().setBeforeWaitObserver([this] { beforeWait(); });
    return true;
}

DesktopWindow::~DesktopWindow() {
    RunLoop::main().setBeforeWaitObserver(nullptr);
    m_displaySource.reset();
    m_pollTimer.reset();
    if (m_shown)
        m_sdl->FreeSurface(m_shown);
    if (m_window) {
        m_sdl->StopTextInput();
        m_sdl->DestroyWindow(m_window);
    }
    if (m_videoStarted)
        m_sdl->QuitSubSystem(SDL_INIT_VIDEO);
}

void DesktopWindow::beforeWait() {
    // Drawing talks to the display, which may bring events along that the connection
    // then no longer signals; so read again after each frame, a few rounds at most.
    for (int round = 0; round < 3; ++round) {
        pumpEvents();
        if (!needsDraw())
            return;
        drawIfNeeded();
    }
    // Still something new: come round once more instead of waiting.
    RunLoop::main().post([] {});
}

bool DesktopWindow::pumpEvents() {
    bool any = false;
    SDL_Event event;
    while (m_sdl->PollEvent(&event)) {
        // SDL marks the end of each read with an event of its own; it is not news.
        if (event.type == SDL_POLLSENTINEL)
            continue;
        any = true;
        handle(event);
    }
    return any;
}

void DesktopWindow::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        close();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            close();
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            present();
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
            m_input.mouseDown(pointOf(event.button.x, event.button.y, m_scale), event.button.clicks);
        break;
    case SDL_MOUSEMOTION:
        if (m_input.isTouching())
            m_input.mouseMoved(pointOf(event.motion.x, event.motion.y, m_scale));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            m_input.mouseUp(pointOf(event.button.x, event.button.y, m_scale));
        break;
    case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        m_sdl->GetMouseState(&x, &y);
        float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        m_input.wheel(pointOf(x, y, m_scale), sign * event.wheel.preciseX, sign * event.wheel.preciseY);
        break;
    }
    case SDL_TEXTINPUT:
        m_input.text(event.text.text);
        break;
    case SDL_KEYDOWN:
        switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE:
            m_input.key(DesktopInput::Key::Backspace);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            m_input.key(DesktopInput::Key::Return);
            break;
        case SDLK_TAB:
            m_input.key(DesktopInput::Key::Tab);
            break;
        case SDLK_ESCAPE:
            m_input.key(DesktopInput::Key::Escape);
            break;
        default:
            break;
        }
        keepPumpingForInputMethod();
        break;
    default:
        break;
    }
}

void DesktopWindow::close() {
    // Closing the last window brings both a close and a quit event; the app ends once.
    if (m_closed)
        return;
    m_closed = true;
    if (m_closeHandler)
        m_closeHandler();
    else
        RunLoop::main().stop();
}

void DesktopWindow::keepPumpingForInputMethod() {
    // An input method answers a key over its own connection, which the loop does not
    // watch; read events for a moment after each key so its text arrives at once.
    m_pollTicks = InputMethodPollTicks;
    if (m_pollTimer)
        return;
    m_pollTimer = Timer::repeating(PollInterval, [this] {
        pumpEvents();
        if (--m_pollTicks <= 0 && m_displaySource) {
            // NOTE: Destroying the timer inside its own callback is allowed.
            m_pollTimer.reset();
        }
    });
}

bool DesktopWindow::needsDraw() const {
    return !m_drawnOnce || UIDisplayChanges::generation() != m_drawnGeneration;
}

void DesktopWindow::drawIfNeeded() {
    if (!needsDraw())
        return;
    draw();
    // Drawing lays the screens out, which may set what it reads again; the frame holds
    // all of that, so only changes after it call for the next one.
    m_drawnOnce = true;
    m_drawnGeneration = UIDisplayChanges::generation();
    // A picture that changes with time (an animated image) asked for its next frame.
    double due = UIDisplayChanges::takeFrameDue();
    if (due == std::numeric_limits<double>::infinity()) {
        m_frameTimer.reset();
    } else {
        double wait = std::max(0.0, due - RunLoop::main().now());
        m_frameTimer = Timer::once(wait, [] { UIDisplayChanges::note(); });
    }
}

void DesktopWindow::draw() {
    ++m_framesDrawn;
    UIViewRenderer::drawScreen(m_canvas.get(), m_scale);
    const uint8_t* data = cairo_image_surface_get_data(m_canvas.get());
    int stride = cairo_image_surface_get_stride(m_canvas.get());
    bool first = m_lastFrame.empty();
    if (first)
        m_lastFrame.resize(static_cast<size_t>(m_width) * 4 * static_cast<size_t>(m_height));
    FrameDifference::take(m_lastFrame, data, m_width, m_height, stride, m_changes);
    if (first) {
        ++m_framesShown;
        present();
        return;
    }
    if (m_changes.empty())
        return;
    ++m_framesShown;
    m_changedRects.clear();
    for (const auto& change : m_changes)
        m_changedRects.push_back({change.x, change.y, change.width, change.height});
    present(m_changedRects.data(), static_cast<int>(m_changedRects.size()));
}

void DesktopWindow::present(const SDL_Rect* rects, int count) {
    if (m_lastFrame.empty())
        return;
    // The window's surface is made (or made again) by SDL as it needs; the shown frame
    // is copied into it straight when both have the same pixels, as on X.
    SDL_Surface* target = m_sdl->GetWindowSurface(m_window);
    if (!target)
        return;
    if (!m_shown || m_shown->format->format != target->format->format) {
        if (m_shown)
            m_sdl->FreeSurface(m_shown);
        Uint32 format = target->format->format;
        if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888)
            format = SDL_PIXELFORMAT_ARGB8888; // converted as it is copied
        m_shown = m_sdl->CreateRGBSurfaceWithFormatFrom(m_lastFrame.data(), m_width, m_height, 32, m_width * 4,
                                                        format);
        if (!m_shown)
            return;
        m_sdl->SetSurfaceBlendMode(m_shown, SDL_BLENDMODE_NONE);
    }
    SDL_Rect whole{0, 0, m_width, m_height};
    if (!rects) {
        rects = &whole;
        count = 1;
    }
    for (int i = 0; i < count; ++i) {
        SDL_Rect to = rects[i];
        m_sdl->UpperBlit(m_shown, &rects[i], target, &to);
    }
    m_sdl->UpdateWindowSurfaceRects(m_window, rects, count);
}
