#pragma once

#include "Platform/Window/DesktopInput.h"
#include "Platform/Window/FrameDifference.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FdSource;
class SdlLibrary;
class Timer;
struct SDL_Rect;
struct SDL_Surface;
struct SDL_Window;
union SDL_Event;
typedef struct _cairo_surface cairo_surface_t;

// DesktopWindow shows the app's screen in one desktop window (SDL2, loaded when the
// first window opens): every shown toolkit window, drawn by UIViewRenderer at the
// window's scale into a cairo surface kept from frame to frame. Only the rectangles
// whose pixels changed are copied into the window's surface and sent to the display.
// Mouse and keyboard reach the screens through DesktopInput; typed text comes from
// SDL's text input, so an input method works.
//
// There is no loop of its own: the window watches the display connection as a source
// of the main run loop and, each time the loop is about to wait, reads the desktop's
// events and draws. It draws only when the view tree changed since the last frame
// (UIDisplayChanges: a property, a text, an image, a scroll offset, a view added or
// removed) or an animated image's next frame fell due, and shows the frame only when
// its pixels changed; work that changes nothing on screen (a poll of the push relay)
// draws nothing, so an idle app does not spin. Closing
// the window calls the close handler, which by default stops the main run loop (the
// app then ends through its normal terminate path). One window at a time; main thread
// only.
class DesktopWindow {
  public:
    struct Options {
        // Pixels per point; 0 takes the main screen's scale, made smaller (in halves)
        // until the window fits the desktop.
        double scale = 0;
        std::string title;
    };

    // Opens the window, or answers null and the reason (no SDL2, no display, no SDL
    // video).
    static std::unique_ptr<DesktopWindow> open(const Options& options, std::string* error = nullptr);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    double scale() const { return m_scale; }
    void setCloseHandler(std::function<void()> handler) { m_closeHandler = std::move(handler); }
    DesktopInput& input() { return m_input; }

    // Frames drawn (after the view tree changed) and frames shown (whose pixels changed).
    uint64_t framesDrawn() const { return m_framesDrawn; }
    uint64_t framesShown() const { return m_framesShown; }
    // The last frame shown, as cairo's ARGB32 rows (width × 4 bytes each).
    const std::vector<uint8_t>& lastFrame() const { return m_lastFrame; }
    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }

    // Reads every pending desktop event; answers whether there was one. The run loop
    // calls this itself; tests may too.
    bool pumpEvents();
    // Draws a frame when the view tree has changed since the last one.
    void drawIfNeeded();
    bool needsDraw() const;

  private:
    DesktopWindow() = default;
    bool create(const Options& options, std::string* error);
    void beforeWait();
    void handle(const SDL_Event& event);
    void draw();
    // Copies `count` rectangles of the shown frame into the window's surface and shows
    // them; without rectangles, the whole frame.
    void present(const SDL_Rect* rects = nullptr, int count = 0);
    void keepPumpingForInputMethod();
    void close();

    const SdlLibrary* m_sdl = nullptr;
    SDL_Window* m_window = nullptr;
    std::shared_ptr<cairo_surface_t> m_canvas;
    // m_lastFrame's pixels as SDL sees them, in the format of the window's surface.
    SDL_Surface* m_shown = nullptr;
    std::vector<FrameDifference::Rect> m_changes;
    std::vector<SDL_Rect> m_changedRects;
    int m_width = 0;
    int m_height = 0;
    double m_scale = 1;
    std::unique_ptr<FdSource> m_displaySource;
    std::unique_ptr<Timer> m_pollTimer;
    int m_pollTicks = 0;
    std::function<void()> m_closeHandler;
    DesktopInput m_input;
    bool m_drawnOnce = false;
    uint64_t m_drawnGeneration = 0;
    std::unique_ptr<Timer> m_frameTimer;
    bool m_closed = false;
    bool m_videoStarted = false;
    uint64_t m_framesDrawn = 0;
    uint64_t m_framesShown = 0;
    std::vector<uint8_t> m_lastFrame;
};
