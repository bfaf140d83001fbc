/*
 * Tries candidate files in order, keeps the first that dlopen accepts and resolves its entry point
 * into a function pointer, gathering each refusal into one error text.
 */
#include "SdlModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

namespace desktop {

namespace fs = std::filesystem;

bool SdlModule::open(const std::string& path, std::string* error) {
    if (mHandle) return true;
    std::vector<std::string> candidates;
    if (!path.empty()) {
        candidates.push_back(path);
    } else {
        std::error_code ec;
        const fs::path self = fs::read_symlink("/proc/self/exe", ec);
        if (!ec) candidates.push_back((self.parent_path() / "libdesktop_sdl.so").string());
        candidates.push_back(ARENA_DESKTOP_SDL_MODULE);
    }
    std::string reasons;
    for (const std::string& c : candidates) {
        std::error_code ec;
        // A default place without a file is passed over silently, while a given path always
        // reaches dlopen, so its failure is reported with a reason.
        if (path.empty() && !fs::exists(c, ec)) continue;
        // RTLD_NOW makes unresolved functions fail here, not at a later call.
        mHandle = dlopen(c.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (mHandle) break;
        // Read once into a variable, since dlerror clears its message when called.
        const char* why = dlerror();
        reasons += (reasons.empty() ? "" : "; ") + c + ": " + (why ? why : "unknown error");
    }
    if (!mHandle) {
        *error = reasons.empty() ? "libdesktop_sdl.so not found beside the program" : reasons;
        return false;
    }
    runInteractiveWindow = reinterpret_cast<decltype(runInteractiveWindow)>(
        dlsym(mHandle, "desktop_sdl_runInteractiveWindow"));
    if (!runInteractiveWindow) {
        *error = "desktop_sdl_runInteractiveWindow missing from the SDL module";
        return false;
    }
    return true;
}

}  // namespace desktop
