/*
 * Builds two custom shader programs and puts those that compile into the engine's shader cache.
 * Each init function creates an empty program, sends it through the matching reload function and
 * reads the sprite class's load-success flag, because a reload function returns nothing. The cache
 * is given that same reload function, so a later rebuild takes the same path and refreshes the
 * same flag.
 */
#include "framework/VortShaders.h"

#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ShaderProgram.h"
#include "framework/BendSprite.h"
#include "framework/ColouredSprite.h"

namespace {

constexpr const char* kLoaderFile = "Classes/misc/ShaderLoader";

// Loads `fragmentFile` into `program`; true when it compiled.
bool loadProgram(engine::ShaderProgram* program, const char* fragmentFile, const char* function) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string fullPath = files->fullPathForFilename(fragmentFile);
    std::string fragment;
    // A missing or unreadable file is only logged; `fragment` stays empty and the steps below
    // still run, so the failure shows up as a failed compile.
    if (fullPath.empty()) {
        engine::log("Shader file %s not found", fragmentFile);
    } else if (auto text = files->getStringFromFile(fullPath)) {
        fragment = *text;
    } else {
        engine::log("Shader file %s could not be read", fullPath.c_str());
    }

    program->initWithSources(engine::ShaderProgram::POSITION_TEXTURE_COLOR_VERT, fragment);
    // Read before linking, so the result tells of compilation alone; link errors reach only the
    // log.
    bool compiled = !program->isCompileFailed();
    engine::logGraphicsErrors(kLoaderFile, function, __LINE__);

    // Attribute locations take effect at link time, so all three must be bound before link() is
    // called.
    program->bindAttribLocation(engine::ShaderProgram::ATTRIBUTE_NAME_POSITION,
                                engine::ShaderProgram::VERTEX_ATTRIB_POSITION);
    program->bindAttribLocation(engine::ShaderProgram::ATTRIBUTE_NAME_COLOR,
                                engine::ShaderProgram::VERTEX_ATTRIB_COLOR);
    program->bindAttribLocation(engine::ShaderProgram::ATTRIBUTE_NAME_TEX_COORD,
                                engine::ShaderProgram::VERTEX_ATTRIB_TEX_COORD);
    engine::logGraphicsErrors(kLoaderFile, function, __LINE__);

    program->link();
    engine::logGraphicsErrors(kLoaderFile, function, __LINE__);

    // Uniform locations exist only in a linked program, so this has to follow link().
    program->updateUniforms();
    engine::logGraphicsErrors(kLoaderFile, function, __LINE__);
    return compiled;
}

}  // namespace

void VortShaders::reloadShader_bend(engine::ShaderProgram* program) {
    // A null program leaves the load-success flag as it was.
    if (!program) return;
    BendSprite::bendSpriteLoadSuccess = loadProgram(program, kBendFile, "reloadShader_bend");
}

void VortShaders::reloadShader_colourfromto(engine::ShaderProgram* program) {
    if (!program) return;
    ColouredSprite::colouredSpriteLoadSuccess = loadProgram(program, kColourFromToFile, "reloadShader_colourfromto");
}

bool VortShaders::initBendShader() {
    engine::RefPtr<engine::ShaderProgram> program = engine::ShaderProgram::create();
    reloadShader_bend(program);
    // On failure the program is never handed to the cache, and the local reference gives it up on
    // return.
    if (!BendSprite::bendSpriteLoadSuccess) return false;
    engine::ShaderCache::getInstance()->addProgram(program, kBendKey, &VortShaders::reloadShader_bend);
    return true;
}

bool VortShaders::initColouredShader() {
    engine::RefPtr<engine::ShaderProgram> program = engine::ShaderProgram::create();
    reloadShader_colourfromto(program);
    if (!ColouredSprite::colouredSpriteLoadSuccess) return false;
    engine::ShaderCache::getInstance()->addProgram(program, kColourFromToKey, &VortShaders::reloadShader_colourfromto);
    return true;
}

// Flags and cache entries are cleared together, so that no program stays registered while its flag
// says it was not loaded.
void VortShaders::resetForTests() {
    BendSprite::bendSpriteInited = false;
    BendSprite::bendSpriteLoadSuccess = false;
    ColouredSprite::colouredSpriteInited = false;
    ColouredSprite::colouredSpriteLoadSuccess = false;
    engine::ShaderCache::getInstance()->removeProgram(kBendKey);
    engine::ShaderCache::getInstance()->removeProgram(kColourFromToKey);
}
