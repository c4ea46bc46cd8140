// Loading SDL2 at run time (record in host/sdl_library.h). The library is
// found by its soname, as the dynamic linker would have found it.
// Ref: dlopen(3), dlsym(3).
#include "host/sdl_library.h"

#include <dlfcn.h>

SdlLibrary sdl;

namespace {

constexpr const char* SDL_SONAME = "libSDL2-2.0.so.0";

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

}  // namespace

bool LoadSdlLibrary(std::string& error) {
    if (sdl.handle != nullptr) return true;
    void* handle = dlopen(SDL_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        error = why != nullptr ? why : std::string("cannot load ") + SDL_SONAME;
        return false;
    }
    sdl.handle = handle;
    bool bound = Bind(sdl.SetHint, "SDL_SetHint", error) && Bind(sdl.GetError, "SDL_GetError", error) &&
                 Bind(sdl.Init, "SDL_Init", error) && Bind(sdl.Quit, "SDL_Quit", error) &&
                 Bind(sdl.GetDisplayUsableBounds, "SDL_GetDisplayUsableBounds", error) &&
                 Bind(sdl.GetCurrentDisplayMode, "SDL_GetCurrentDisplayMode", error) &&
                 Bind(sdl.CreateWindow, "SDL_CreateWindow", error) &&
                 Bind(sdl.DestroyWindow, "SDL_DestroyWindow", error) &&
                 Bind(sdl.GetWindowSize, "SDL_GetWindowSize", error) &&
                 Bind(sdl.SetWindowTitle, "SDL_SetWindowTitle", error) &&
                 Bind(sdl.SetWindowFullscreen, "SDL_SetWindowFullscreen", error) &&
                 Bind(sdl.CreateRenderer, "SDL_CreateRenderer", error) &&
                 Bind(sdl.DestroyRenderer, "SDL_DestroyRenderer", error) &&
                 Bind(sdl.GetRendererOutputSize, "SDL_GetRendererOutputSize", error) &&
                 Bind(sdl.SetRenderDrawColor, "SDL_SetRenderDrawColor", error) &&
                 Bind(sdl.RenderClear, "SDL_RenderClear", error) &&
                 Bind(sdl.RenderCopy, "SDL_RenderCopy", error) &&
                 Bind(sdl.RenderPresent, "SDL_RenderPresent", error) &&
                 Bind(sdl.CreateTexture, "SDL_CreateTexture", error) &&
                 Bind(sdl.DestroyTexture, "SDL_DestroyTexture", error) &&
                 Bind(sdl.UpdateTexture, "SDL_UpdateTexture", error) &&
                 Bind(sdl.PollEvent, "SDL_PollEvent", error) &&
                 Bind(sdl.WaitEventTimeout, "SDL_WaitEventTimeout", error) &&
                 Bind(sdl.StopTextInput, "SDL_StopTextInput", error) &&
                 Bind(sdl.ShowCursor, "SDL_ShowCursor", error);
    if (!bound) {
        dlclose(handle);
        sdl = SdlLibrary{};
        return false;
    }
    return true;
}
