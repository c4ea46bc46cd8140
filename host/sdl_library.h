// SPDX-License-Identifier: MIT
// SDL2 as the window uses it, loaded when the first window opens instead of
// linked: the library and the sound, input and display libraries it brings
// take about ten milliseconds to load and bind at every start, which a
// headless run or a script would pay for nothing. Each member is the SDL
// function of the same name without its "SDL_" prefix.
// Ref: SDL2 wiki (API by name); dlopen(3).
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

struct SdlLibrary {
    void* handle = nullptr;  // dlopen's handle, nullptr until loaded
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_GetError) GetError = nullptr;
    decltype(&SDL_Init) Init = nullptr;
    decltype(&SDL_Quit) Quit = nullptr;
    decltype(&SDL_GetCurrentVideoDriver) GetCurrentVideoDriver = nullptr;
    decltype(&SDL_GetDisplayUsableBounds) GetDisplayUsableBounds = nullptr;
    decltype(&SDL_GetCurrentDisplayMode) GetCurrentDisplayMode = nullptr;
    decltype(&SDL_CreateWindow) CreateWindow = nullptr;
    decltype(&SDL_DestroyWindow) DestroyWindow = nullptr;
    decltype(&SDL_GetWindowSize) GetWindowSize = nullptr;
    decltype(&SDL_SetWindowTitle) SetWindowTitle = nullptr;
    decltype(&SDL_SetWindowFullscreen) SetWindowFullscreen = nullptr;
    decltype(&SDL_SetWindowBordered) SetWindowBordered = nullptr;
    decltype(&SDL_SetWindowPosition) SetWindowPosition = nullptr;
    decltype(&SDL_GetWindowPosition) GetWindowPosition = nullptr;
    decltype(&SDL_SetWindowSize) SetWindowSize = nullptr;
    decltype(&SDL_RaiseWindow) RaiseWindow = nullptr;
    decltype(&SDL_GetWindowDisplayIndex) GetWindowDisplayIndex = nullptr;
    decltype(&SDL_GetDisplayBounds) GetDisplayBounds = nullptr;
    decltype(&SDL_GetWindowWMInfo) GetWindowWMInfo = nullptr;
    decltype(&SDL_GetWindowSurface) GetWindowSurface = nullptr;
    decltype(&SDL_UpdateWindowSurface) UpdateWindowSurface = nullptr;
    decltype(&SDL_UpdateWindowSurfaceRects) UpdateWindowSurfaceRects = nullptr;
    decltype(&SDL_LockSurface) LockSurface = nullptr;
    decltype(&SDL_UnlockSurface) UnlockSurface = nullptr;
    decltype(&SDL_FillRect) FillRect = nullptr;
    decltype(&SDL_ConvertPixels) ConvertPixels = nullptr;
    decltype(&SDL_PollEvent) PollEvent = nullptr;
    decltype(&SDL_WaitEventTimeout) WaitEventTimeout = nullptr;
    decltype(&SDL_StartTextInput) StartTextInput = nullptr;
    decltype(&SDL_StopTextInput) StopTextInput = nullptr;
    decltype(&SDL_SetTextInputRect) SetTextInputRect = nullptr;
    decltype(&SDL_PumpEvents) PumpEvents = nullptr;
    decltype(&SDL_PeepEvents) PeepEvents = nullptr;
    decltype(&SDL_free) free = nullptr;
    decltype(&SDL_ShowCursor) ShowCursor = nullptr;
    decltype(&SDL_TLSCleanup) TLSCleanup = nullptr;
    decltype(&SDL_SetClipboardText) SetClipboardText = nullptr;
    // Since SDL 2.26 only (X11 and Wayland's PRIMARY selection): bound where
    // the library has it, nullptr otherwise; typed here, not from the header,
    // so that older headers build too.
    int (*SetPrimarySelectionText)(const char* text) = nullptr;
};
extern SdlLibrary sdl;

// Loads libSDL2 and binds every member; once loaded it stays. False, with
// `error` telling what is missing, when the library or a function is not
// there (SetPrimarySelectionText excepted, which may be missing).
bool LoadSdlLibrary(std::string& error);
