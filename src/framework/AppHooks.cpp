#include "framework/AppHooks.h"

AppHooks& appHooks() {
    // Never destroyed: the hooks are called up to the end of the process.
    static AppHooks* hooks = new AppHooks();
    return *hooks;
}
