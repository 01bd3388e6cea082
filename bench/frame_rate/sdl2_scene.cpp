// The paddle-and-ball scene (scene.h) drawn through SDL2: the peer framework
// the frame-rate benchmark holds paddleball against, on whichever video
// driver SDL picks or SDL_VIDEODRIVER names (wayland natively on a Wayland
// compositor, x11 on an X server or under XWayland). One 800 x 600 window,
// RGB 8/8/8 with a 24-bit depth buffer as paddleball asks, one context and a
// loop that polls SDL's events, draws and swaps.
//
//   sdl2_scene [--vsync] [--mipmaps] [--no-font]
//
// --vsync    swap interval 1; otherwise 0
// --mipmaps  the textures made as the framework makes them (scene.h)
// --no-font  without the banner font's display lists (scene.h)
// Run it from the folder that holds the demo's two pictures. SDL opens GL and
// EGL itself, so the frame counter counts SDL_GL_SwapWindow. The window's
// close or Escape ends it.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "scene.h"

namespace {

using namespace bare_scene;

struct Options {
    bool vsync = false;
    bool mipmaps = false;
    bool font = true;
};

bool Quit() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) return true;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseSwitches(argc, argv,
                       {{"--vsync", &options.vsync}, {"--mipmaps", &options.mipmaps}, {"--no-font", &options.font, false}}))
        return 2;
    Scene scene;
    if (!LoadPictures("sdl2_scene", &scene)) return 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl2_scene: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window* window = SDL_CreateWindow("sdl2_scene", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                          kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "sdl2_scene: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    SetUpScene(&scene, options.mipmaps, options.font);
    while (!Quit()) {
        DrawFrame(&scene);
        SDL_GL_SwapWindow(window);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
