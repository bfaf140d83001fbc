// A custom fragment shader file (res/misc/*.csh), compiled with the
// engine's textured vertex program as the game's shaded sprites compile it.
#include "engine/ShaderProgram.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    engine::RefPtr<engine::ShaderProgram> program(engine::ShaderProgram::createWithSources(
        engine::ShaderProgram::POSITION_TEXTURE_COLOR_VERT, std::string(reinterpret_cast<const char*>(data), size)));
    if (program && !program->isCompileFailed()) program->link();
    fuzz::drainPool();
    return 0;
}
