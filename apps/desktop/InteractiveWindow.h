// The desktop host's window mode: the game in a real window, played with
// the mouse and the keyboard.
//
// Each frame (1/30 s of game time, paced to the wall clock): the window's
// events go to the library, the library runs one frame, and its picture
// (arena_renderToBuffer at the view size) is shown scaled to fit the window,
// aspect kept.
//
// Input:
//   left mouse button       one touch: down, drag and up at the pointer,
//                           in view pixels (see ViewMapping.h)
//   arrow keys / W A S D    gamepad d-pad up, left, down, right
//   space                   gamepad button A (the bomb button in a match)
//   Escape                  the phone's back key
//   F12                     saves the picture shown (see shotBase)
//   closing the window      ends the program
//   typing, while the game asks for a text (a name, a chat line): the
//                           keys type into it (shown in the window's
//                           title); Enter answers it, Escape cancels it
// The keyboard is gamepad device KEYBOARD_DEVICE: its keys reach the game
// through the game-controller entry points, as a real gamepad's would, and
// count as a connected gamepad from the first press. A key pressed and
// released between two frames is held down through one frame so that the
// game sees the press.
#pragma once

#include <cstdio>
#include <string>

#include "DesktopLibrary.h"

namespace desktop {

constexpr int KEYBOARD_DEVICE = 1;

struct WindowOptions {
    int width = 1280;  // view size: the game's window and the picture
    int height = 720;
    int frames = -1;   // frames to run, -1 until the window is closed
    bool reportInput = false;
    // F12 saves the picture shown as <stem>-NNNN<ext> beside this path
    // (NNNN counts the pictures of the run from 1).
    std::string shotBase = "out/window.png";
    std::string title = "Arena";
};

struct WindowResult {
    int exitCode = 0;  // 0, or EXIT_NO_WINDOW
    int frames = 0;
    bool closed = false;  // ended by closing the window
};

constexpr int EXIT_NO_WINDOW = 6;

// With reportInput, lines about input go to `report` (flushed each):
//   "window: open W x H"                 once the first frame is shown
//   "gamepad: key C down" / "... up"     the game's reading of a key the
//                                        keyboard drives changed
//   "gamepad: connected"                 the game counts a gamepad connected
//   "gamepad: absent, key reports ignored"
//                                        the game has no gamepad support
//   "back key: taken" / "back key: no receiver"
//   "touch: began X Y" / "moved" / "ended" / "cancelled"   in view pixels
//   "player: cell X Y at PX PY"          our player's map cell in a running
//                                        match and its point on the picture
//                                        (view pixels), whenever the cell
//                                        changes
//   "screenshot: PATH" / "screenshot: failed PATH"   after F12
//   "text input: asked" / "answered" / "cancelled"
//   "window: closed"
WindowResult runInteractiveWindow(const Library& lib, const WindowLibrary& window, const WindowOptions& options,
                                  FILE* report);

}  // namespace desktop
