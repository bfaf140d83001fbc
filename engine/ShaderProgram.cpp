/*
 * Keeps the bookkeeping of OpenGL shader programs on the CPU: sources pass a few text checks
 * instead of being compiled, and uniforms are found by scanning declarations and stored as floats.
 * The order is initWithSources, bindAttribLocation, link, then updateUniforms, because
 * initialising drops the bindings and linking rebuilds the uniform list that locations index.
 * Misuse raises a code in a process-wide error queue, to be taken or logged later. ShaderCache
 * holds programs by key and builds the standard one on demand.
 */
#include "engine/ShaderProgram.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>

#include "engine/Log.h"

namespace engine {

// --- pending graphics errors ----------------------------------------------

namespace {
// Constructed on first use, so an error raised during static initialisation elsewhere still finds
// a live queue.
std::deque<int>& pendingErrors() {
    static std::deque<int> errors;
    return errors;
}
}  // namespace

void raiseGraphicsError(int code) {
    // A GPU keeps one flag per code; so do we, in the order raised.
    auto& e = pendingErrors();
    if (std::find(e.begin(), e.end(), code) == e.end()) e.push_back(code);
}

// Gives the oldest code first and 0 when none is pending, which is what ends the loop in
// logGraphicsErrors.
int takeGraphicsError() {
    auto& e = pendingErrors();
    if (e.empty()) return 0;
    int code = e.front();
    e.pop_front();
    return code;
}

// Empties the queue and returns how many errors were logged. Null names print as empty text.
int logGraphicsErrors(const char* file, const char* function, int line) {
    int n = 0;
    while (int code = takeGraphicsError()) {
        ++n;
        // The text ends with a newline; the log adds its own.
        char buf[512];
        std::snprintf(buf, sizeof buf, "OpenGL error 0x%04X in %s %s %d\n", static_cast<unsigned>(code),
                      file ? file : "", function ? function : "", line);
        size_t len = std::strlen(buf);
        // snprintf cuts the text at 511 characters, and a long path can lose the newline that way,
        // so the last character is tested before it is overwritten.
        if (len > 0 && buf[len - 1] == '\n') buf[len - 1] = '\0';
        log("%s", buf);
    }
    return n;
}

void clearGraphicsErrors() { pendingErrors().clear(); }

// --- the standard sources -------------------------------------------------

const char* const ShaderProgram::POSITION_TEXTURE_COLOR_VERT = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

uniform mat4 u_MVPMatrix;

varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// The varyings repeat the vertex shader's declarations, since GLSL pairs the two stages by name
// and type.
const char* const ShaderProgram::POSITION_TEXTURE_COLOR_FRAG = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

uniform sampler2D u_texture;

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

// --- compiling --------------------------------------------------------------

namespace {

// Copies the text without its comments. A line comment leaves its newline in place; an unclosed
// block comment swallows the rest of the source.
std::string stripComments(const std::string& src) {
    std::string out;
    out.reserve(src.size());
    for (size_t i = 0; i < src.size();) {
        if (src.compare(i, 2, "//") == 0) {
            while (i < src.size() && src[i] != '\n') ++i;
        } else if (src.compare(i, 2, "/*") == 0) {
            size_t end = src.find("*/", i + 2);
            i = end == std::string::npos ? src.size() : end + 2;
            out.push_back(' ');
        } else {
            out.push_back(src[i++]);
        }
    }
    return out;
}

// "" when the text passes, otherwise the rule it broke.
std::string checkSource(const std::string& code) {
    // all_of is true for an empty range, so this covers both no text and nothing but white space.
    if (std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isspace(c); }))
        return "the source is empty";
    int depth = 0;
    for (char c : code) {
        if (c == '{') ++depth;
        // The depth drops only on a closing brace and is tested at once, so "}{" fails although
        // its braces balance in number.
        if (c == '}' && --depth < 0) return "a closing brace has no opening brace";
    }
    if (depth != 0) return "an opening brace is never closed";
    // void main (
    for (size_t pos = code.find("main"); pos != std::string::npos; pos = code.find("main", pos + 4)) {
        // Rejects a longer identifier that merely ends in these letters, such as "domain(".
        bool startOk = pos == 0 || !(std::isalnum(static_cast<unsigned char>(code[pos - 1])) || code[pos - 1] == '_');
        size_t after = pos + 4;
        while (after < code.size() && std::isspace(static_cast<unsigned char>(code[after]))) ++after;
        if (!startOk || after >= code.size() || code[after] != '(') continue;
        size_t before = pos;
        while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1]))) --before;
        // Looks back over the white space for the whole word "void". In "void main(" before ends
        // at 4, the start of the text, and passes; in "avoid main(" it ends at 5 and the "a" in
        // front rejects it.
        if (before >= 4 && code.compare(before - 4, 4, "void") == 0 &&
            (before == 4 || !(std::isalnum(static_cast<unsigned char>(code[before - 5])) || code[before - 5] == '_')))
            return "";
    }
    return "there is no main function";
}

// Splits into words of letters, digits and underscores, and single characters for the rest: "vec4
// a[2];" gives vec4, a, [, 2, ], ;.
std::vector<std::string> tokenize(const std::string& code) {
    std::vector<std::string> tokens;
    for (size_t i = 0; i < code.size();) {
        unsigned char c = static_cast<unsigned char>(code[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (std::isalnum(c) || c == '_') {
            size_t j = i;
            while (j < code.size() && (std::isalnum(static_cast<unsigned char>(code[j])) || code[j] == '_')) ++j;
            tokens.push_back(code.substr(i, j - i));
            i = j;
        } else {
            tokens.emplace_back(1, code[i++]);
        }
    }
    return tokens;
}

// Leaves *type untouched when the name is not in the table, so callers must check the result
// first.
bool typeFromName(const std::string& name, ShaderProgram::UniformType* type) {
    using T = ShaderProgram::UniformType;
    static const std::pair<const char*, T> kTypes[] = {{"float", T::Float}, {"int", T::Int},   {"bool", T::Bool},
                                                       {"vec2", T::Vec2},   {"vec3", T::Vec3}, {"vec4", T::Vec4},
                                                       {"mat4", T::Mat4},   {"sampler2D", T::Sampler2D}};
    for (const auto& [n, t] : kTypes) {
        if (name == n) {
            *type = t;
            return true;
        }
    }
    return false;
}

bool isPrecision(const std::string& t) { return t == "lowp" || t == "mediump" || t == "highp"; }

// Appends the uniforms declared in one source, in order of appearance. "uniform lowp vec4 a,
// b[2];" adds a and b, both Vec4; the array size is not recorded. Called once per stage on the
// same list.
void collectUniforms(const std::string& code, std::vector<ShaderProgram::Uniform>* out) {
    std::vector<std::string> tokens = tokenize(code);
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] != "uniform") continue;
        size_t j = i + 1;
        while (j < tokens.size() && isPrecision(tokens[j])) ++j;
        if (j >= tokens.size()) break;
        ShaderProgram::UniformType type;
        if (!typeFromName(tokens[j], &type)) {
            log("ShaderProgram: uniform type \"%s\" is not supported; skipped", tokens[j].c_str());
            // Scanning resumes right after the "uniform" word; the rest of the declaration passes
            // by because none of it is that keyword.
            continue;
        }
        for (++j; j < tokens.size() && tokens[j] != ";"; ++j) {
            const std::string& t = tokens[j];
            if (t == "," ) continue;
            if (t == "[") {  // array size: skip to the closing bracket
                while (j < tokens.size() && tokens[j] != "]") ++j;
                continue;
            }
            if (!(std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_')) continue;
            auto same = [&](const ShaderProgram::Uniform& u) { return u.name == t; };
            // A uniform declared in both stages gets one entry, and so one location, with the type
            // seen first.
            if (std::none_of(out->begin(), out->end(), same)) out->push_back({t, type, {}});
        }
        // Leaves i on the semicolon, so the outer loop goes on with the next statement.
        i = j;
    }
}

// Number of floats a value of this type fills; setChecked uses it to bound its copy.
int componentCount(ShaderProgram::UniformType t) {
    using T = ShaderProgram::UniformType;
    switch (t) {
        case T::Float: case T::Int: case T::Bool: case T::Sampler2D: return 1;
        case T::Vec2: return 2;
        case T::Vec3: return 3;
        case T::Vec4: return 4;
        case T::Mat4: return 16;
    }
    return 1;
}

}  // namespace

ShaderProgram* ShaderProgram::create() { return make<ShaderProgram>(); }

// Returns the program even when a source fails its check; link() then returns false. Attributes
// and linking are left to the caller.
ShaderProgram* ShaderProgram::createWithSources(const std::string& vertex, const std::string& fragment) {
    auto* p = make<ShaderProgram>();
    p->initWithSources(vertex, fragment);
    return p;
}

void ShaderProgram::reset() {
    mVertexSource.clear();
    mFragmentSource.clear();
    mInfoLog.clear();
    // Starts out as failed so that link() refuses a program that was never given sources.
    mCompileFailed = true;
    mLinked = false;
    mAttribs.clear();
    mUniforms.clear();
    mMvpLocation = -1;
    mSamplerLocation = -1;
}

// Checks both stages before deciding, so the info log can name a fault in each. An empty log is
// the sign of success, which is why reset() must clear it first.
bool ShaderProgram::initWithSources(const std::string& vertex, const std::string& fragment) {
    reset();
    mVertexSource = vertex;
    mFragmentSource = fragment;
    std::string v = checkSource(stripComments(vertex));
    std::string f = checkSource(stripComments(fragment));
    if (!v.empty()) mInfoLog += "vertex shader: " + v + "\n";
    if (!f.empty()) mInfoLog += "fragment shader: " + f + "\n";
    mCompileFailed = !mInfoLog.empty();
    if (mCompileFailed) log("ShaderProgram: compile failed: %s", mInfoLog.c_str());
    return !mCompileFailed;
}

// Binding a known name again moves it to the new index. An index out of range raises an error and
// changes nothing.
void ShaderProgram::bindAttribLocation(const std::string& name, int index) {
    if (index < 0 || index >= MAX_VERTEX_ATTRIBS) {
        raiseGraphicsError(GL_ERROR_INVALID_VALUE);
        return;
    }
    for (auto& [n, i] : mAttribs) {
        if (n == name) {
            i = index;
            return;
        }
    }
    mAttribs.emplace_back(name, index);
}

// Knows only names given to bindAttribLocation; attributes declared in the source but not bound
// give -1. Bindings count at once, without a link.
int ShaderProgram::getAttribLocation(const std::string& name) const {
    for (const auto& [n, i] : mAttribs)
        if (n == name) return i;
    return -1;
}

bool ShaderProgram::link() {
    mUniforms.clear();
    mLinked = false;
    if (mCompileFailed) {
        // A failed state with an empty log means initWithSources was not called since the last
        // reset.
        if (mInfoLog.empty()) mInfoLog = "nothing was compiled\n";
        log("ShaderProgram: cannot link a program that did not compile");
        return false;
    }
    // Vertex uniforms come first and fix the numbering: with the standard sources u_MVPMatrix is
    // location 0 and u_texture is 1.
    collectUniforms(stripComments(mVertexSource), &mUniforms);
    collectUniforms(stripComments(mFragmentSource), &mUniforms);
    mLinked = true;
    return true;
}

// Caches the two built-in locations. link() does not refresh them, so call this after each link; a
// name the program lacks is cached as -1.
void ShaderProgram::updateUniforms() {
    mMvpLocation = getUniformLocation(UNIFORM_NAME_MVP_MATRIX);
    mSamplerLocation = getUniformLocation(UNIFORM_NAME_SAMPLER);
    // The sampler reads texture unit 0.
    if (mSamplerLocation >= 0) setUniformLocationWith1i(mSamplerLocation, 0);
}

void ShaderProgram::use() {
    if (!mLinked) {
        raiseGraphicsError(GL_ERROR_INVALID_OPERATION);
        return;
    }
    // Only counts the call; no current program is recorded here.
    ++mUseCount;
}

// Maps x to a*x + c*y + tx and y to b*x + d*y + ty: the first two columns hold (a, b) and (c, d),
// the last holds the translation. Does nothing until updateUniforms has found the matrix.
void ShaderProgram::setUniformsForBuiltins(const AffineTransform& t) {
    if (mMvpLocation < 0) return;
    // Column-major 4 x 4 of the affine map.
    const float m[16] = {t.a, t.b, 0, 0, t.c, t.d, 0, 0, 0, 0, 1, 0, t.tx, t.ty, 0, 1};
    setUniformLocationWithMatrix4fv(mMvpLocation, m);
}

// A location is an index into mUniforms, so one kept across a link with other sources may point at
// a different uniform.
int ShaderProgram::getUniformLocation(const std::string& name) const {
    if (!mLinked) return -1;
    for (size_t i = 0; i < mUniforms.size(); ++i)
        if (mUniforms[i].name == name) return static_cast<int>(i);
    return -1;
}

// The common path of the uniform setters. Location -1 is ignored silently; any other bad location,
// an unlinked program or a type mismatch raises an error and leaves the stored value alone.
bool ShaderProgram::setChecked(int location, UniformType expected, const float* values, int count) {
    if (location == -1) return false;  // an unknown name: ignored, as on a GPU
    if (!mLinked || location < 0 || static_cast<size_t>(location) >= mUniforms.size()) {
        raiseGraphicsError(GL_ERROR_INVALID_OPERATION);
        return false;
    }
    Uniform& u = mUniforms[static_cast<size_t>(location)];
    // An int may also set a bool or a sampler, and a float may set a bool. An int given to a float
    // uniform, or a float to an int, is refused.
    bool intLike = expected == UniformType::Int &&
                   (u.type == UniformType::Int || u.type == UniformType::Bool || u.type == UniformType::Sampler2D);
    bool floatBool = expected == UniformType::Float && u.type == UniformType::Bool;
    if (u.type != expected && !intLike && !floatBool) {
        raiseGraphicsError(GL_ERROR_INVALID_OPERATION);
        return false;
    }
    std::copy(values, values + std::min(count, componentCount(u.type)), u.value.begin());
    return true;
}

void ShaderProgram::setUniformLocationWith1f(int location, float v) { setChecked(location, UniformType::Float, &v, 1); }

void ShaderProgram::setUniformLocationWith1i(int location, int v) {
    // Values are stored as floats, so integers beyond 16777216 in magnitude may be rounded.
    float f = static_cast<float>(v);
    setChecked(location, UniformType::Int, &f, 1);
}

void ShaderProgram::setUniformLocationWith3f(int location, float x, float y, float z) {
    const float v[3] = {x, y, z};
    setChecked(location, UniformType::Vec3, v, 3);
}

void ShaderProgram::setUniformLocationWith4f(int location, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    setChecked(location, UniformType::Vec4, v, 4);
}

// m16 must point at 16 floats in column-major order.
void ShaderProgram::setUniformLocationWithMatrix4fv(int location, const float* m16) {
    setChecked(location, UniformType::Mat4, m16, 16);
}

// The pointer leads into mUniforms, so it is good only until the next link() or initialisation.
const ShaderProgram::Uniform* ShaderProgram::getUniform(const std::string& name) const {
    for (const Uniform& u : mUniforms)
        if (u.name == name) return &u;
    return nullptr;
}

// Reads the first component whatever the type. An unknown name gives 0, which cannot be told from
// a stored 0.
float ShaderProgram::getUniformFloat(const std::string& name) const {
    const Uniform* u = getUniform(name);
    return u ? u->value[0] : 0.f;
}

std::array<float, 3> ShaderProgram::getUniformVec3(const std::string& name) const {
    const Uniform* u = getUniform(name);
    if (!u) return {0.f, 0.f, 0.f};
    return {u->value[0], u->value[1], u->value[2]};
}

// --- the registry -------------------------------------------------------------

namespace {

// Serves both to build the program and as its reload function, so it must work on a program that
// is already set up; initWithSources resets it first.
void buildStandardProgram(ShaderProgram* p) {
    p->initWithSources(ShaderProgram::POSITION_TEXTURE_COLOR_VERT, ShaderProgram::POSITION_TEXTURE_COLOR_FRAG);
    p->bindAttribLocation(ShaderProgram::ATTRIBUTE_NAME_POSITION, ShaderProgram::VERTEX_ATTRIB_POSITION);
    p->bindAttribLocation(ShaderProgram::ATTRIBUTE_NAME_COLOR, ShaderProgram::VERTEX_ATTRIB_COLOR);
    p->bindAttribLocation(ShaderProgram::ATTRIBUTE_NAME_TEX_COORD, ShaderProgram::VERTEX_ATTRIB_TEX_COORD);
    p->link();
    p->updateUniforms();
}

bool isStandardKey(const std::string& key) { return key == ShaderProgram::SHADER_NAME_POSITION_TEXTURE_COLOR; }

}  // namespace

// Allocated once and not deleted, so the cache is still there while static objects are destroyed
// at exit.
ShaderCache* ShaderCache::getInstance() {
    static ShaderCache* cache = new ShaderCache();
    return cache;
}

// The pointer leads into mEntries and must not be kept across an added or removed entry.
ShaderCache::Entry* ShaderCache::find(const std::string& key) {
    for (Entry& e : mEntries)
        if (e.key == key) return &e;
    return nullptr;
}

const ShaderCache::Entry* ShaderCache::find(const std::string& key) const {
    for (const Entry& e : mEntries)
        if (e.key == key) return &e;
    return nullptr;
}

void ShaderCache::loadDefaultShaders() {
    if (mDefaultsLoaded) return;
    mDefaultsLoaded = true;
    // A program already registered under the standard key is kept rather than replaced.
    if (find(ShaderProgram::SHADER_NAME_POSITION_TEXTURE_COLOR)) return;
    RefPtr<ShaderProgram> p = ShaderProgram::create();
    buildStandardProgram(p);
    addProgram(p, ShaderProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, buildStandardProgram);
}

// Runs the reload function of every entry that has one, not just the standard program's. Programs
// are refilled in place, so pointers to them stay valid.
void ShaderCache::reloadDefaultShaders() {
    loadDefaultShaders();
    // A reload function may add or remove programs: walk a copy, holding
    // each program while its function runs.
    std::vector<Entry> entries = mEntries;
    for (Entry& e : entries)
        if (e.reload) e.reload(e.program.get());
}

void ShaderCache::addProgram(ShaderProgram* program, const std::string& key, ReloadFunction reload) {
    if (!program) {
        log("ShaderCache::addProgram: no program given for \"%s\"", key.c_str());
        return;
    }
    if (Entry* e = find(key)) {
        // The entry keeps its place but takes over both values, so leaving out the reload function
        // drops the earlier one.
        e->program = program;
        e->reload = std::move(reload);
        return;
    }
    mEntries.push_back(Entry{key, RefPtr<ShaderProgram>(program), std::move(reload)});
}

// Asking for the standard key loads it on first use; other unknown keys give null. Once removed,
// the standard program is not rebuilt by this call until reset() clears the flag.
ShaderProgram* ShaderCache::getProgram(const std::string& key) {
    if (!mDefaultsLoaded && isStandardKey(key)) loadDefaultShaders();
    Entry* e = find(key);
    return e ? e->program.get() : nullptr;
}

// Does not trigger loading, so the standard key can be reported absent before the first
// getProgram.
bool ShaderCache::hasProgram(const std::string& key) const { return find(key) != nullptr; }

void ShaderCache::removeProgram(const std::string& key) {
    auto it = std::find_if(mEntries.begin(), mEntries.end(), [&](const Entry& e) { return e.key == key; });
    if (it == mEntries.end()) return;
    // Released after the entry has left the list.
    RefPtr<ShaderProgram> keep = it->program;
    mEntries.erase(it);
}

void ShaderCache::reset() {
    std::vector<Entry> old;
    // Swapped out first, so mEntries is already empty while the old programs are being released.
    old.swap(mEntries);
    old.clear();
    mDefaultsLoaded = false;
    clearGraphicsErrors();
}

}  // namespace engine
