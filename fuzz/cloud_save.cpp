// The desktop host's saved store file as a cloud load reads it back: the
// input is the file's text.
#include "fuzz/FuzzSupport.h"
#include "host/DesktopHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::Input in(data, size);
    const auto values = host::DesktopHost::readSavedStore(in.rest());
    volatile size_t seen = 0;
    if (values)
        for (const auto& [key, value] : *values) seen = seen + key.size() + value.size();
    (void)seen;
    fuzz::drainPool();
    return 0;
}
