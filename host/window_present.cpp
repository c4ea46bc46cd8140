// SPDX-License-Identifier: MIT
// The SDL2 window's presenting: the emulated screen (RenderScreen) scaled
// into the window's own surface, sharp bilinear (host/window_scale.cpp),
// EGA and Hercules stretched to 4:3 as their monitors showed them, only
// when display memory changed and at most once a display frame, drawing
// and showing only the rows whose display memory changed (a key changes a
// few text rows); and the idle wait, which a frame still due shortens.
// Ref: SDL2 wiki (SDL_GetWindowSurface, SDL_UpdateWindowSurfaceRects, SDL_WaitEventTimeout).
#include <algorithm>
#include <cstdint>

#include "host/window.h"
#include "platform/host_seam.h"

SDL_Rect ScreenRect(int width, int height) {
    SDL_Rect rect{};
    rect.w = std::min(width, height * 4 / 3);
    rect.h = rect.w * 3 / 4;
    rect.x = (width - rect.w) / 2;
    rect.y = (height - rect.h) / 2;
    return rect;
}

void Present() {
    // The surface follows the window's size (full screen, a resize): asked
    // for at every present, it is made anew only after a change.
    SDL_Surface* surface = sdl.GetWindowSurface(host_window.window);
    if (surface == nullptr) return;
    SDL_Rect rect = ScreenRect(surface->w, surface->h);
    if (rect.w <= 0 || rect.h <= 0) return;
    // A surface not drawn into before, or a window the display may have
    // lost, is drawn and shown whole; else only the rows that changed.
    bool whole = host_window.whole || surface != host_window.drawn || surface->w != host_window.drawn_width ||
                 surface->h != host_window.drawn_height;
    if (SDL_MUSTLOCK(surface) && sdl.LockSurface(surface) != 0) return;
    // The bars beside or below the 4:3 picture are black.
    if (whole && (rect.w != surface->w || rect.h != surface->h)) sdl.FillRect(surface, nullptr, 0);
    auto* corner = static_cast<uint8_t*>(surface->pixels) + rect.y * surface->pitch +
                   rect.x * surface->format->BytesPerPixel;
    std::vector<RowBand>& bands = host_window.bands;
    if (surface->format->format == SDL_PIXELFORMAT_RGB888) {  // 0x00RRGGBB words, as RenderScreen's
        DrawScreenChanges(host_window.screen, reinterpret_cast<uint32_t*>(corner), surface->pitch / 4, rect.w,
                          rect.h, whole, bands);
    } else {
        host_window.scaled.resize(static_cast<size_t>(rect.w) * rect.h);
        DrawScreenChanges(host_window.screen, host_window.scaled.data(), rect.w, rect.w, rect.h, whole, bands);
        for (const RowBand& band : bands)
            sdl.ConvertPixels(rect.w, band.end - band.first, SDL_PIXELFORMAT_RGB888,
                              host_window.scaled.data() + static_cast<size_t>(band.first) * rect.w, rect.w * 4,
                              surface->format->format, corner + band.first * surface->pitch, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) sdl.UnlockSurface(surface);
    host_window.screen_width = host_window.screen.width;
    host_window.screen_height = host_window.screen.height;
    host_window.drawn = surface;
    host_window.drawn_width = surface->w;
    host_window.drawn_height = surface->h;
    host_window.whole = 0;
    host_window.dirty = 0;
    if (whole) {
        sdl.UpdateWindowSurface(host_window.window);
    } else if (!bands.empty()) {
        host_window.shown.clear();
        for (const RowBand& band : bands)
            host_window.shown.push_back(SDL_Rect{rect.x, rect.y + band.first, rect.w, band.end - band.first});
        sdl.UpdateWindowSurfaceRects(host_window.window, host_window.shown.data(),
                                     static_cast<int>(host_window.shown.size()));
    } else {
        return;  // display memory written with what it held: nothing to show, no frame used up
    }
    host_window.presented_ms = WindowTimeMs();
}

void WindowPresentIfDue() {
    OnWindowThread([] {
        if (MachineTakeScreenChanged()) host_window.dirty = 1;
        if (!host_window.dirty) return;
        if (WindowTimeMs() - host_window.presented_ms < host_window.frame_ms) return;
        Present();
    });
}

void WindowIdle(uint32_t wait_ms) {
    OnWindowThread([wait_ms]() mutable {
        // A changed screen still waiting for its frame shortens the wait.
        if (host_window.dirty) {
            uint64_t since_ms = WindowTimeMs() - host_window.presented_ms;
            wait_ms = since_ms >= host_window.frame_ms
                          ? 0
                          : std::min<uint32_t>(wait_ms, host_window.frame_ms - static_cast<uint32_t>(since_ms));
        }
        SDL_Event event;
        if (sdl.WaitEventTimeout(&event, static_cast<int>(wait_ms))) {
            HandleEvent(event);
            WindowPump();
        }
        WindowPresentIfDue();
    });
}
