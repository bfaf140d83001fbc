// Shader programs and the registry that keeps them by key.
//
// There is no GPU behind the software renderer, so a program here is the
// record a GPU program would have: its vertex and fragment source texts, the
// outcome of compiling and linking them, the attribute bindings, and the
// current value of every uniform. Game code can build, register, look up,
// feed and reload programs exactly as it would on a phone, and tests can read
// back what a draw would have passed to the GPU. Nodes that draw "with" a
// program draw through the renderer's plain paths (see the nodes concerned).
//
// Compiling is a sanity check of each source text, documented here because
// it decides whether a program counts as loaded:
//  - comments (// to the end of the line, /* ... */) are ignored;
//  - the remaining text must not be blank;
//  - braces must balance: never more closing than opening ones at any point,
//    and as many of each at the end;
//  - it must define `void main(` (spaces allowed around the parenthesis).
// A source that fails any rule fails to compile; isCompileFailed() says so
// and getInfoLog() tells which rule. Linking needs both sources compiled.
//
// Uniforms are the `uniform <type> <name>[, <name>...];` declarations of
// both sources (precision words allowed), with the types float, int, bool,
// vec2, vec3, vec4, mat4 and sampler2D. Locations are 0, 1, 2 ... in the
// order of declaration, vertex source first; a name declared in both sources
// is one uniform. Location -1 (what an unknown name gives) is accepted and
// ignored, as a GPU does. Writing a uniform with the wrong type, or at any
// other location no uniform has, leaves the values alone and raises the
// pending graphics error GL_INVALID_OPERATION (0x0502), as a GPU would; so
// does using a program that is not linked.
//
// Pending graphics errors: the program layer keeps the codes a GPU would
// have flagged. logGraphicsErrors(file, function, line) writes each pending
// code as "OpenGL error 0x%04X in %s %s %d\n" (without the final newline,
// since every log line ends anyway) and clears them.
//
// The registry (ShaderCache) holds programs under keys, each with a reload
// function that rebuilds it in place. The engine's standard programs are
// registered by loadDefaultShaders() (run on first use); game code adds its
// own. reloadDefaultShaders() is what the graphics-context re-creation calls:
// it runs every registered reload function once, in the order the programs
// were added, so that a program keeps its identity (everybody holding it
// sees the rebuilt one).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

// Graphics error codes a GPU would report.
constexpr int GL_ERROR_INVALID_VALUE = 0x0501;
constexpr int GL_ERROR_INVALID_OPERATION = 0x0502;

void raiseGraphicsError(int code);
// The oldest pending error code (cleared), or 0 when none is pending.
int takeGraphicsError();
// Logs every pending error as "OpenGL error 0x%04X in %s %s %d"; returns how
// many there were.
int logGraphicsErrors(const char* file, const char* function, int line);
// Test support: drops pending errors.
void clearGraphicsErrors();

class ShaderProgram : public Ref {
public:
    // Attribute indices of the standard vertex layout.
    static constexpr int VERTEX_ATTRIB_POSITION = 0;
    static constexpr int VERTEX_ATTRIB_COLOR = 1;
    static constexpr int VERTEX_ATTRIB_TEX_COORD = 2;
    static constexpr int MAX_VERTEX_ATTRIBS = 16;

    // Attribute names of the standard vertex source.
    static constexpr const char* ATTRIBUTE_NAME_POSITION = "a_position";
    static constexpr const char* ATTRIBUTE_NAME_COLOR = "a_color";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
    // Built-in uniforms set by setUniformsForBuiltins.
    static constexpr const char* UNIFORM_NAME_MVP_MATRIX = "u_MVPMatrix";
    static constexpr const char* UNIFORM_NAME_SAMPLER = "u_texture";

    // Registry key of the standard position-texture-colour program.
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";

    // The standard position-texture-colour sources: the vertex source passes
    // the vertex colour and texture coordinate on as `v_fragmentColor` and
    // `v_texCoord`; the fragment source multiplies the texel of `u_texture`
    // by the colour. Custom fragment sources take the same inputs.
    static const char* const POSITION_TEXTURE_COLOR_VERT;
    static const char* const POSITION_TEXTURE_COLOR_FRAG;

    enum class UniformType { Float, Int, Bool, Vec2, Vec3, Vec4, Mat4, Sampler2D };
    struct Uniform {
        std::string name;
        UniformType type;
        std::array<float, 16> value{};  // the used components, from the front
    };

    // An empty program (not compiled); autoreleased.
    static ShaderProgram* create();
    // A program built from two source texts; autoreleased. Check
    // isCompileFailed() for the outcome (the program is returned either way).
    static ShaderProgram* createWithSources(const std::string& vertex, const std::string& fragment);

    ShaderProgram() = default;

    // Compiles both texts; true when both passed. Replaces whatever the
    // program held before (bindings, link state, uniforms).
    bool initWithSources(const std::string& vertex, const std::string& fragment);
    bool isCompileFailed() const { return mCompileFailed; }
    // Why compiling or linking failed ("" after a success).
    const std::string& getInfoLog() const { return mInfoLog; }
    const std::string& getVertexSource() const { return mVertexSource; }
    const std::string& getFragmentSource() const { return mFragmentSource; }

    // Binds before linking; an index beyond MAX_VERTEX_ATTRIBS raises
    // GL_INVALID_VALUE and is ignored.
    void bindAttribLocation(const std::string& name, int index);
    // The bound index, or -1.
    int getAttribLocation(const std::string& name) const;

    // Links the compiled sources: collects the uniforms. False (and the
    // program unusable) when compiling failed.
    bool link();
    bool isLinked() const { return mLinked; }
    // Looks up the locations of the built-in uniforms (after linking).
    void updateUniforms();
    // Forgets everything: sources, bindings, link state, uniforms.
    void reset();

    // Makes this the program of the next draw; raises GL_INVALID_OPERATION
    // when it is not linked.
    void use();
    int getUseCount() const { return mUseCount; }

    // Sets the built-in uniforms for a draw with this node-to-world transform
    // (the matrix is stored as a 4 x 4 column-major matrix).
    void setUniformsForBuiltins(const AffineTransform& nodeToWorld);

    // -1 when no uniform has that name (or the program is not linked).
    int getUniformLocation(const std::string& name) const;
    void setUniformLocationWith1f(int location, float v);
    void setUniformLocationWith1i(int location, int v);
    void setUniformLocationWith3f(int location, float x, float y, float z);
    void setUniformLocationWith4f(int location, float x, float y, float z, float w);
    void setUniformLocationWithMatrix4fv(int location, const float* m16);

    // Read back, for tests and tools. Null when there is no such uniform.
    const Uniform* getUniform(const std::string& name) const;
    const std::vector<Uniform>& getUniforms() const { return mUniforms; }
    // 0 (or zeros) when there is no such uniform.
    float getUniformFloat(const std::string& name) const;
    std::array<float, 3> getUniformVec3(const std::string& name) const;

private:
    bool setChecked(int location, UniformType expected, const float* values, int count);

    std::string mVertexSource;
    std::string mFragmentSource;
    std::string mInfoLog;
    bool mCompileFailed = true;
    bool mLinked = false;
    std::vector<std::pair<std::string, int>> mAttribs;
    std::vector<Uniform> mUniforms;
    int mMvpLocation = -1;
    int mSamplerLocation = -1;
    int mUseCount = 0;
};

class ShaderCache {
public:
    // Rebuilds the program it is given, in place.
    using ReloadFunction = std::function<void(ShaderProgram*)>;

    static ShaderCache* getInstance();

    // Builds and registers the engine's standard programs (once; later calls
    // do nothing).
    void loadDefaultShaders();
    // Runs the reload function of every registered program once: the
    // standard programs are rebuilt from their sources, the game's programs
    // by the functions registered with them.
    void reloadDefaultShaders();

    // Registers (or replaces) `program` under `key` and retains it. Without
    // a reload function a reload leaves the program as it is.
    void addProgram(ShaderProgram* program, const std::string& key, ReloadFunction reload = nullptr);
    // Null when nothing is registered under the key. The standard keys load
    // the standard programs on first use.
    ShaderProgram* getProgram(const std::string& key);
    bool hasProgram(const std::string& key) const;
    void removeProgram(const std::string& key);
    size_t size() const { return mEntries.size(); }

    // Test support: drops every program (the standard ones load again on
    // first use) and pending graphics errors.
    void reset();

private:
    ShaderCache() = default;
    struct Entry {
        std::string key;
        RefPtr<ShaderProgram> program;
        ReloadFunction reload;
    };
    Entry* find(const std::string& key);
    const Entry* find(const std::string& key) const;

    std::vector<Entry> mEntries;  // in the order added
    bool mDefaultsLoaded = false;
};

}  // namespace engine
