#pragma once
// SDL2 and SDL2_mixer are opened when the program first calls them, not when it starts: a
// headless run never calls them, and those two libraries with what they pull in (sound
// servers, synthesizers, display protocols: about seventy shared objects) cost more start-up
// time than the rest of the program's libraries together. The SDL and Mix functions the
// engine uses are defined here and forward to the real ones (desktop builds; the browser
// build links SDL itself).
//
// When a library cannot be opened, SDL_InitSubSystem and Mix_OpenAudio fail (-1) and
// SDL_GetError says why, so the window and the sound device report it as any SDL failure.
namespace engine::sdl {

// True once the library is open; opens it on the first call (main thread).
bool VideoLoaded();  // libSDL2
bool MixerLoaded();  // libSDL2_mixer (and libSDL2)

}  // namespace engine::sdl
