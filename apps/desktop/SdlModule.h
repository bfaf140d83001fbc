// The desktop host's SDL2 side: everything of the host that uses SDL2 lives
// in a module of its own, libdesktop_sdl.so, built beside the desktop
// program. The program links nothing of SDL: it loads the module (dlopen)
// only when it opens a window, so a headless run pays nothing for SDL.
//
// The module's entry points are plain C symbols, resolved by name; each is
// declared here with its type, and the program's loader (SdlModule::open)
// resolves the ones it needs. Code that needs SDL goes into the module
// (its own .cpp files in apps/desktop, listed in CMakeLists.txt under
// desktop_sdl) with its entry point declared here.
#pragma once

#include <cstdio>
#include <string>

#include "InteractiveWindow.h"

extern "C" {
// InteractiveWindow.h's runInteractiveWindow, its result in `result`.
void desktop_sdl_runInteractiveWindow(const desktop::Library* lib, const desktop::WindowLibrary* window,
                                      const desktop::WindowOptions* options, FILE* report,
                                      desktop::WindowResult* result);
}

namespace desktop {

class SdlModule {
public:
    // Loads the module from `path` or, when empty, from beside the running
    // program, else from the build tree the program was built in. False
    // (and `error` set) when it cannot be loaded or lacks an entry point.
    bool open(const std::string& path, std::string* error);
    bool isOpen() const { return mHandle != nullptr; }

    decltype(&desktop_sdl_runInteractiveWindow) runInteractiveWindow = nullptr;

private:
    void* mHandle = nullptr;  // kept open for the life of the process
};

}  // namespace desktop
