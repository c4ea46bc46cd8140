// SPDX-License-Identifier: MIT
// The SDL2 window's presenting: the emulated screen (RenderScreen) scaled
// into the window's own surface, sharp bilinear (host/window_scale.cpp),
// EGA and Hercules stretched to 4:3 as their monitors showed them, only
// when display memory changed and at most once a display frame; and the
// idle wait, which a frame still due shortens.
// Ref: SDL2 wiki (SDL_GetWindowSurface, SDL_WaitEventTimeout).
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
    int width = 0, height = 0;
    RenderScreen(host_window.pixels.data(), width, height);
    host_window.screen_width = width;
    host_window.screen_height = height;
    // The surface follows the window's size (full screen, a resize): asked
    // for at every present, it is made anew only after a change.
    SDL_Surface* surface = sdl.GetWindowSurface(host_window.window);
    if (surface == nullptr) return;
    SDL_Rect rect = ScreenRect(surface->w, surface->h);
    if (rect.w <= 0 || rect.h <= 0) return;
    if (width != host_window.steps_from_width || height != host_window.steps_from_height ||
        rect.w != static_cast<int>(host_window.columns.size()) ||
        rect.h != static_cast<int>(host_window.rows.size())) {
        BuildScaleSteps(width, rect.w, host_window.columns);
        BuildScaleSteps(height, rect.h, host_window.rows);
        host_window.steps_from_width = width;
        host_window.steps_from_height = height;
    }
    if (SDL_MUSTLOCK(surface) && sdl.LockSurface(surface) != 0) return;
    // The bars beside or below the 4:3 picture are black.
    if (rect.w != surface->w || rect.h != surface->h) sdl.FillRect(surface, nullptr, 0);
    auto* target = static_cast<uint8_t*>(surface->pixels) + rect.y * surface->pitch + rect.x * 4;
    if (surface->format->format == SDL_PIXELFORMAT_RGB888) {  // 0x00RRGGBB words, as RenderScreen's
        ScaleScreen(host_window.pixels.data(), width, host_window.columns, host_window.rows,
                    reinterpret_cast<uint32_t*>(target), surface->pitch / 4, host_window.line);
    } else {
        host_window.scaled.resize(static_cast<size_t>(rect.w) * rect.h);
        ScaleScreen(host_window.pixels.data(), width, host_window.columns, host_window.rows,
                    host_window.scaled.data(), rect.w, host_window.line);
        target = static_cast<uint8_t*>(surface->pixels) + rect.y * surface->pitch +
                 rect.x * surface->format->BytesPerPixel;
        sdl.ConvertPixels(rect.w, rect.h, SDL_PIXELFORMAT_RGB888, host_window.scaled.data(), rect.w * 4,
                          surface->format->format, target, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) sdl.UnlockSurface(surface);
    sdl.UpdateWindowSurface(host_window.window);
    host_window.presented_ms = WindowTimeMs();
    host_window.dirty = 0;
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
