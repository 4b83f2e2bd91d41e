// What the X server itself says about a window, for the tests of the game's window: where it
// really is (SDL's own figures follow its requests, not the server), the pointer, the window's
// icon and the cursor shown. Kept apart because the X headers' macros clash with the game's names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace bw::x11 {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};
struct Picture {
    int width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, top row first
};

// False when window is not an X11 window.
bool Locate(SDL_Window* window, Rect& onScreen);
// The pointer's position on the screen.
bool Pointer(SDL_Window* window, int& x, int& y);
// Moves the pointer to (x, y) of the window.
void WarpInto(SDL_Window* window, int x, int y);
// The window's class (WM_CLASS, its second name) and title (WM_NAME); false when not an X11 window.
bool ClassAndTitle(SDL_Window* window, std::string& windowClass, std::string& title);
// The first image of the window's _NET_WM_ICON; empty without one.
Picture Icon(SDL_Window* window);
// The cursor the server shows now.
Picture ShownCursor(SDL_Window* window);

}  // namespace bw::x11
