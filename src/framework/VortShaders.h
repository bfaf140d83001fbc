// The game's two custom shader programs: "bend" (BendSprite) and
// "colourfromto" (ColouredSprite).
//
// Each program is the engine's standard position-texture-colour vertex
// source with the game's fragment source from the resources
// ("misc/frag_bend.csh", "misc/frag_colourfromto.csh"). The same load
// function builds it the first time and rebuilds it, in place, whenever the
// engine reloads its programs after the graphics context was re-created; it
// also sets the sprite class's load-success flag. A program that fails to
// compile (a missing file gives an empty source, which fails) is not
// registered, and the sprites of its kind draw as ordinary sprites.
#pragma once

namespace engine {
class ShaderProgram;
}

class VortShaders {
public:
    static constexpr const char* kBendKey = "bend";
    static constexpr const char* kColourFromToKey = "colourfromto";
    static constexpr const char* kBendFile = "misc/frag_bend.csh";
    static constexpr const char* kColourFromToFile = "misc/frag_colourfromto.csh";

    // Build, load and (when compiled) register the program with its reload
    // function; true when it compiled.
    static bool initBendShader();
    static bool initColouredShader();

    // The load functions (also the registered reload functions).
    static void reloadShader_bend(engine::ShaderProgram* program);
    static void reloadShader_colourfromto(engine::ShaderProgram* program);

    // Test support: clears the inited and load-success flags of both sprite
    // kinds and unregisters both programs.
    static void resetForTests();
};
