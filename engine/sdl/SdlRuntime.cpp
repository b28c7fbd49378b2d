/*
 * Loads SDL2 and SDL2_mixer at run time and defines the SDL functions itself as forwarders, so the
 * program neither links to the libraries nor needs them in order to start. A call goes to its
 * forwarder, which on first use asks Symbol for the real address; Symbol opens the library through
 * Open if that has not been tried. When the library or the function is missing, the forwarder
 * returns a fixed failure value or does nothing, and the reason is kept in g_error for
 * SDL_GetError. Both results are remembered, so a failure lasts for the life of the process.
 */
#include "engine/sdl/SdlRuntime.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <string>

namespace engine::sdl {
namespace {

// tried tells "not attempted yet" from "attempted and failed", as handle is null in both cases.
// The handle is never closed, since the forwarders keep addresses inside the library.
struct Library {
    const char* file;
    void* handle = nullptr;
    bool tried = false;
};

Library g_sdl{"libSDL2-2.0.so.0"};
Library g_mixer{"libSDL2_mixer-2.0.so.0"};
// The latest failure to load a library or find a function. Nothing clears it, and while it is set
// SDL_GetError returns it in place of SDL's own message.
std::string g_error;

// Tries each library once; later calls only report the result, so asking again after a failure
// costs no disk access and leaves g_error alone.
bool Open(Library& lib) {
    if (!lib.tried) {
        lib.tried = true;
        // Global, so the mixer (opened after SDL) binds to this SDL.
        lib.handle = dlopen(lib.file, RTLD_NOW | RTLD_GLOBAL);
        if (!lib.handle) {
            // dlerror clears its message when read, so it is called once and the result kept. It
            // may return null, and a null must not be appended to a std::string.
            const char* why = dlerror();
            g_error = std::string("cannot load ") + lib.file + ": " + (why ? why : "unknown error");
        }
    }
    return lib.handle != nullptr;
}

// Returns null when the library did not load, with Open's message left in place, or when it has no
// such function, with a message of its own.
void* Symbol(Library& lib, const char* name) {
    if (!Open(lib)) return nullptr;
    // Looked up through the library's handle because the forwarders in this program bear the same
    // names: a global lookup could find the forwarder itself, which would then call itself.
    void* fn = dlsym(lib.handle, name);
    if (!fn) g_error = std::string(lib.file) + " has no " + name;
    return fn;
}

}  // namespace

// Loads SDL if that has not been tried, so the first call does the work and not just the asking.
bool VideoLoaded() {
    return Open(g_sdl);
}

// The order matters: && opens SDL first, which puts its symbols in place for the mixer. The Mix_
// forwarders open only the mixer, so call this before any of them to keep that order.
bool MixerLoaded() {
    return Open(g_sdl) && Open(g_mixer);
}

}  // namespace engine::sdl

using engine::sdl::g_mixer;
using engine::sdl::g_sdl;

// One forwarding definition per function: its library, result, name, parameters, the
// arguments passed on and what it returns when the library or the function is missing.
#define MW_FORWARD(lib, ret, name, params, args, missing)                                  \
    extern "C" ret SDLCALL name params {                                                   \
        static auto* const fn =                                                            \
            reinterpret_cast<ret(SDLCALL*) params>(engine::sdl::Symbol(lib, #name));       \
        if (!fn) return missing;                                                           \
        return fn args;                                                                    \
    }
// For functions without a result. As in MW_FORWARD, params and args carry their own parentheses,
// so "fn args" with (window) becomes fn (window), and #name turns the function's name into the
// string looked up. fn is static, so the lookup runs once per function and a null is remembered as
// well. When it is null the call does nothing and output parameters keep their values:
// SDL_GetWindowSize leaves *w and *h alone, so callers should initialise them.
#define MW_FORWARD_VOID(lib, name, params, args)                                           \
    extern "C" void SDLCALL name params {                                                  \
        static auto* const fn =                                                            \
            reinterpret_cast<void(SDLCALL*) params>(engine::sdl::Symbol(lib, #name));      \
        if (fn) fn args;                                                                   \
    }

// Written out by hand because its fallback is the text in g_error, which no fixed "missing" value
// could express. It calls dlsym directly, so a failed lookup here does not overwrite g_error.
extern "C" const char* SDLCALL SDL_GetError(void) {
    using Fn = const char*(SDLCALL*)(void);
    // Calling this before any other SDL function also triggers the load, so a missing library is
    // explained from the very first call.
    static Fn const fn =
        engine::sdl::VideoLoaded()
            ? reinterpret_cast<Fn>(dlsym(engine::sdl::g_sdl.handle, "SDL_GetError"))
            : nullptr;
    // SDL's own message once it is loaded; before that, or without it, why it is not.
    if (fn && engine::sdl::g_error.empty()) return fn();
    // The pointer refers to g_error's own buffer: copy the text if it has to outlive the next load
    // failure. It is never null, at worst an empty string.
    return engine::sdl::g_error.c_str();
}

// Window, input, display and haptics.
MW_FORWARD(g_sdl, int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
MW_FORWARD_VOID(g_sdl, SDL_QuitSubSystem, (Uint32 flags), (flags))
MW_FORWARD(g_sdl, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value),
           SDL_FALSE)
MW_FORWARD(g_sdl, char*, SDL_getenv, (const char* name), (name), nullptr)
MW_FORWARD(g_sdl, SDL_Window*, SDL_CreateWindow,
           (const char* title, int x, int y, int w, int h, Uint32 flags),
           (title, x, y, w, h, flags), nullptr)
MW_FORWARD_VOID(g_sdl, SDL_DestroyWindow, (SDL_Window * window), (window))
MW_FORWARD(g_sdl, Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window), 0)
MW_FORWARD_VOID(g_sdl, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
MW_FORWARD(g_sdl, int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags),
           (window, flags), -1)
MW_FORWARD(g_sdl, SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window), nullptr)
MW_FORWARD_VOID(g_sdl, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
MW_FORWARD_VOID(g_sdl, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h),
                (window, w, h))
MW_FORWARD(g_sdl, int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context),
           (window, context), -1)
MW_FORWARD(g_sdl, int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value), -1)
MW_FORWARD(g_sdl, int, SDL_GL_SetSwapInterval, (int interval), (interval), -1)
MW_FORWARD_VOID(g_sdl, SDL_GL_SwapWindow, (SDL_Window * window), (window))
MW_FORWARD(g_sdl, int, SDL_GetDisplayDPI, (int displayIndex, float* ddpi, float* hdpi, float* vdpi),
           (displayIndex, ddpi, hdpi, vdpi), -1)
MW_FORWARD(g_sdl, int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect),
           (displayIndex, rect), -1)
MW_FORWARD(g_sdl, int, SDL_PollEvent, (SDL_Event * event), (event), 0)
MW_FORWARD_VOID(g_sdl, SDL_StartTextInput, (void), ())
MW_FORWARD_VOID(g_sdl, SDL_StopTextInput, (void), ())
MW_FORWARD_VOID(g_sdl, SDL_DisableScreenSaver, (void), ())
MW_FORWARD_VOID(g_sdl, SDL_EnableScreenSaver, (void), ())
MW_FORWARD(g_sdl, int, SDL_NumHaptics, (void), (), 0)
MW_FORWARD(g_sdl, const char*, SDL_HapticName, (int device_index), (device_index), nullptr)
MW_FORWARD(g_sdl, SDL_Haptic*, SDL_HapticOpen, (int device_index), (device_index), nullptr)
MW_FORWARD_VOID(g_sdl, SDL_HapticClose, (SDL_Haptic * haptic), (haptic))
MW_FORWARD(g_sdl, int, SDL_HapticRumbleInit, (SDL_Haptic * haptic), (haptic), -1)
MW_FORWARD(g_sdl, int, SDL_HapticRumblePlay, (SDL_Haptic * haptic, float strength, Uint32 length),
           (haptic, strength, length), -1)

// Sound.
MW_FORWARD(g_sdl, const char*, SDL_GetCurrentAudioDriver, (void), (), nullptr)
MW_FORWARD(g_sdl, int, SDL_BuildAudioCVT,
           (SDL_AudioCVT * cvt, SDL_AudioFormat src_format, Uint8 src_channels, int src_rate,
            SDL_AudioFormat dst_format, Uint8 dst_channels, int dst_rate),
           (cvt, src_format, src_channels, src_rate, dst_format, dst_channels, dst_rate), -1)
MW_FORWARD(g_sdl, int, SDL_ConvertAudio, (SDL_AudioCVT * cvt), (cvt), -1)
MW_FORWARD(g_mixer, int, Mix_OpenAudio, (int frequency, Uint16 format, int channels, int chunksize),
           (frequency, format, channels, chunksize), -1)
MW_FORWARD_VOID(g_mixer, Mix_CloseAudio, (void), ())
MW_FORWARD(g_mixer, int, Mix_QuerySpec, (int* frequency, Uint16* format, int* channels),
           (frequency, format, channels), 0)
MW_FORWARD(g_mixer, int, Mix_AllocateChannels, (int numchans), (numchans), 0)
MW_FORWARD(g_mixer, Mix_Chunk*, Mix_QuickLoad_RAW, (Uint8 * mem, Uint32 len), (mem, len), nullptr)
MW_FORWARD_VOID(g_mixer, Mix_FreeChunk, (Mix_Chunk * chunk), (chunk))
MW_FORWARD(g_mixer, int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops),
           (channel, chunk, loops), -1)
MW_FORWARD(g_mixer, int, Mix_HaltChannel, (int channel), (channel), 0)
MW_FORWARD(g_mixer, int, Mix_ExpireChannel, (int channel, int ticks), (channel, ticks), 0)
MW_FORWARD_VOID(g_mixer, Mix_Pause, (int channel), (channel))
MW_FORWARD_VOID(g_mixer, Mix_Resume, (int channel), (channel))
MW_FORWARD(g_mixer, int, Mix_Volume, (int channel, int volume), (channel, volume), 0)
