// SPDX-License-Identifier: MIT
// Loading SDL2 at run time (record in host/sdl_library.h). The library is
// found by its soname, as the dynamic linker would have found it.
// Ref: dlopen(3), dlsym(3).
#include "host/sdl_library.h"

#include <dlfcn.h>

// A process-wide table of SDL entry points, filled by LoadSdlLibrary, which has Bind look up one
// name at a time. Calls through `sdl` need a LoadSdlLibrary that returned true; before that, and
// after a failed load, its pointers are null. The table has no lock, so a load must be over before
// another thread uses it.
SdlLibrary sdl;

namespace {

constexpr const char* SDL_SONAME = "libSDL2-2.0.so.0";

// `Function` is deduced from the member, so the cast gives the signature the header declares.
// Nothing checks that `name` belongs to that member: the pair must match at the call. On failure
// the member stays as it was.
template <typename Function>
bool Bind(Function*& member, const char* name, std::string& error) {
    void* address = dlsym(sdl.handle, name);
    if (address == nullptr) {
        error = std::string(SDL_SONAME) + " has no " + name;
        return false;
    }
    member = reinterpret_cast<Function*>(address);
    return true;
}

// A function the window does without when the library lacks it: nullptr then.
template <typename Function>
void BindIfPresent(Function*& member, const char* name) {
    member = reinterpret_cast<Function*>(dlsym(sdl.handle, name));
}

}  // namespace

bool LoadSdlLibrary(std::string& error) {
    if (sdl.handle != nullptr) return true;
    // Lazily bound: SDL and the libraries it brings have thousands of
    // functions, of which the window calls a few dozen.
    void* handle = dlopen(SDL_SONAME, RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        error = why != nullptr ? why : std::string("cannot load ") + SDL_SONAME;
        return false;
    }
    sdl.handle = handle;
    bool bound =
        Bind(sdl.SetHint, "SDL_SetHint", error) && Bind(sdl.GetError, "SDL_GetError", error) &&
        Bind(sdl.Init, "SDL_Init", error) && Bind(sdl.Quit, "SDL_Quit", error) &&
        Bind(sdl.GetCurrentVideoDriver, "SDL_GetCurrentVideoDriver", error) &&
        Bind(sdl.GetDisplayUsableBounds, "SDL_GetDisplayUsableBounds", error) &&
        Bind(sdl.GetCurrentDisplayMode, "SDL_GetCurrentDisplayMode", error) &&
        Bind(sdl.CreateWindow, "SDL_CreateWindow", error) &&
        Bind(sdl.DestroyWindow, "SDL_DestroyWindow", error) &&
        Bind(sdl.GetWindowSize, "SDL_GetWindowSize", error) &&
        Bind(sdl.SetWindowTitle, "SDL_SetWindowTitle", error) &&
        Bind(sdl.SetWindowFullscreen, "SDL_SetWindowFullscreen", error) &&
        Bind(sdl.SetWindowBordered, "SDL_SetWindowBordered", error) &&
        Bind(sdl.SetWindowPosition, "SDL_SetWindowPosition", error) &&
        Bind(sdl.GetWindowPosition, "SDL_GetWindowPosition", error) &&
        Bind(sdl.SetWindowSize, "SDL_SetWindowSize", error) &&
        Bind(sdl.RaiseWindow, "SDL_RaiseWindow", error) &&
        Bind(sdl.GetWindowDisplayIndex, "SDL_GetWindowDisplayIndex", error) &&
        Bind(sdl.GetDisplayBounds, "SDL_GetDisplayBounds", error) &&
        Bind(sdl.GetWindowWMInfo, "SDL_GetWindowWMInfo", error) &&
        Bind(sdl.GetWindowSurface, "SDL_GetWindowSurface", error) &&
        Bind(sdl.UpdateWindowSurface, "SDL_UpdateWindowSurface", error) &&
        Bind(sdl.UpdateWindowSurfaceRects, "SDL_UpdateWindowSurfaceRects", error) &&
        Bind(sdl.LockSurface, "SDL_LockSurface", error) &&
        Bind(sdl.UnlockSurface, "SDL_UnlockSurface", error) && Bind(sdl.FillRect, "SDL_FillRect", error) &&
        Bind(sdl.ConvertPixels, "SDL_ConvertPixels", error) && Bind(sdl.PollEvent, "SDL_PollEvent", error) &&
        Bind(sdl.WaitEventTimeout, "SDL_WaitEventTimeout", error) &&
        Bind(sdl.StartTextInput, "SDL_StartTextInput", error) &&
        Bind(sdl.StopTextInput, "SDL_StopTextInput", error) &&
        Bind(sdl.SetTextInputRect, "SDL_SetTextInputRect", error) &&
        Bind(sdl.PumpEvents, "SDL_PumpEvents", error) && Bind(sdl.PeepEvents, "SDL_PeepEvents", error) &&
        Bind(sdl.free, "SDL_free", error) && Bind(sdl.ShowCursor, "SDL_ShowCursor", error) &&
        Bind(sdl.TLSCleanup, "SDL_TLSCleanup", error) &&
        Bind(sdl.SetClipboardText, "SDL_SetClipboardText", error);
    if (!bound) {
        dlclose(handle);
        sdl = SdlLibrary{};
        return false;
    }
    // The PRIMARY selection came with SDL 2.26: an older library copies to
    // CLIPBOARD alone, so the package's SDL2 version does not count it.
    BindIfPresent(sdl.SetPrimarySelectionText, "SDL_SetPrimarySelectionText");
    return true;
}
