// Shader programs (compile check, link, uniforms, pending errors) and the
// program registry with its reload functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/ShaderProgram.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

// Takes shader programs through their life: sources are checked, the program is linked, uniforms
// get locations and values, and misuse leaves error flags that are read afterwards. Locations
// exist only after a successful link, and reading an error flag clears it, so the order of calls
// within a test matters. The registry tests then follow reference counts and the reload functions,
// which must restore programs in place so that pointers to them stay good.
class ShaderProgramTest : public testsupport::EngineTest {};

// Has a precision qualifier and two names in one declaration, both of which the uniform scan must
// cope with. main() does not read u_texture or colourFrom, yet the tests expect locations for
// them.
const std::string kFragment = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float timeTotal;
uniform highp vec3 colourTo, colourFrom;
void main() { if (timeTotal > 1.0) { gl_FragColor = vec4(colourTo, 1.0); } }
)";

TEST_F(ShaderProgramTest, CompileCheckFailsOnEachBrokenRule) {
    struct Case {
        const char* name;
        std::string fragment;
        bool failed;
        const char* reason;
    };
    // The reason is a piece of text looked for in the info log. Comments do not count as code, so
    // a source of comments alone is empty. "} {" has as many opening as closing braces, so
    // counting them is not enough; their order matters. "mainly" shows that main must be a whole
    // word.
    const std::vector<Case> cases = {
        {"standard", ShaderProgram::POSITION_TEXTURE_COLOR_FRAG, false, ""},
        {"empty", "", true, "empty"},
        {"only a comment", "// void main() {}\n/* void main() {} */", true, "empty"},
        {"unclosed brace", "void main() { if (x) { }", true, "never closed"},
        {"closing before opening", "void main() } {", true, "no opening brace"},
        {"no main", "void paint() { }", true, "no main"},
        {"main only in a comment", "// void main()\nvoid paint() {}", true, "no main"},
        {"longer name", "void mainly() { }", true, "no main"},
        {"spaces before the parenthesis", "void   main  ( ) { }", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<ShaderProgram> p = ShaderProgram::create();
        // The vertex source is a good one in every case, so a failure has to be blamed on the
        // fragment shader in the log.
        bool ok = p->initWithSources(ShaderProgram::POSITION_TEXTURE_COLOR_VERT, c.fragment);
        EXPECT_EQ(ok, !c.failed);
        EXPECT_EQ(p->isCompileFailed(), c.failed);
        if (c.failed) {
            EXPECT_NE(p->getInfoLog().find("fragment shader"), std::string::npos) << p->getInfoLog();
            EXPECT_NE(p->getInfoLog().find(c.reason), std::string::npos) << p->getInfoLog();
            // A failed compile check must also stop the link, so a caller who ignores the first
            // result does not end up with a linked program.
            EXPECT_FALSE(p->link());
            EXPECT_FALSE(p->isLinked());
        }
    }
}

TEST_F(ShaderProgramTest, UniformsAreDeclaredTypedAndReadBack) {
    RefPtr<ShaderProgram> p = ShaderProgram::createWithSources(ShaderProgram::POSITION_TEXTURE_COLOR_VERT, kFragment);
    ASSERT_FALSE(p->isCompileFailed());
    EXPECT_EQ(p->getUniformLocation("timeTotal"), -1) << "no locations before linking";
    // Bound before link(), because in OpenGL a binding takes effect only at the next link.
    p->bindAttribLocation(ShaderProgram::ATTRIBUTE_NAME_TEX_COORD, ShaderProgram::VERTEX_ATTRIB_TEX_COORD);
    ASSERT_TRUE(p->link());
    p->updateUniforms();
    EXPECT_EQ(p->getAttribLocation(ShaderProgram::ATTRIBUTE_NAME_TEX_COORD), 2);

    // The vertex source's matrix comes first, then the fragment's in order.
    EXPECT_EQ(p->getUniformLocation("u_MVPMatrix"), 0);
    EXPECT_EQ(p->getUniformLocation("u_texture"), 1);
    int time = p->getUniformLocation("timeTotal");
    int to = p->getUniformLocation("colourTo");
    EXPECT_EQ(time, 2);
    // The two names of one declaration get neighbouring locations in the order written: colourTo
    // 3, colourFrom 4.
    EXPECT_EQ(to, 3);
    EXPECT_EQ(p->getUniformLocation("colourFrom"), 4);
    EXPECT_EQ(p->getUniformLocation("nothing"), -1);

    p->setUniformLocationWith1f(time, 5.f);
    p->setUniformLocationWith3f(to, 255.f, 128.f, 0.f);
    // Taking the error also clears it, so each check below sees only what was raised since the one
    // before.
    EXPECT_EQ(takeGraphicsError(), 0);
    EXPECT_FLOAT_EQ(p->getUniformFloat("timeTotal"), 5.f);
    EXPECT_EQ(p->getUniformVec3("colourTo"), (std::array<float, 3>{255.f, 128.f, 0.f}));

    // Unknown names are ignored quietly, as on a GPU.
    p->setUniformLocationWith1f(-1, 9.f);
    EXPECT_EQ(takeGraphicsError(), 0);

    // A wrong type or a location past the end leaves values alone and flags
    // the error a GPU would.
    p->setUniformLocationWith1f(to, 7.f);
    EXPECT_EQ(takeGraphicsError(), GL_ERROR_INVALID_OPERATION);
    // This call and the next raise the same code. The first take returns it and the second finds
    // nothing, because a code is kept as a flag and not counted.
    p->setUniformLocationWith3f(time, 1.f, 2.f, 3.f);
    p->setUniformLocationWith1f(99, 1.f);
    EXPECT_EQ(takeGraphicsError(), GL_ERROR_INVALID_OPERATION);
    EXPECT_EQ(takeGraphicsError(), 0) << "one flag per code";
    // The rejected calls must not have written anything: both values are still those set before
    // the errors.
    EXPECT_FLOAT_EQ(p->getUniformFloat("timeTotal"), 5.f);
    EXPECT_EQ(p->getUniformVec3("colourTo"), (std::array<float, 3>{255.f, 128.f, 0.f}));

    // The built-ins take the draw transform.
    AffineTransform t;
    t.tx = 12.f;
    t.ty = -3.f;
    p->setUniformsForBuiltins(t);
    const ShaderProgram::Uniform* mvp = p->getUniform("u_MVPMatrix");
    ASSERT_NE(mvp, nullptr);
    // The matrix is stored column by column, so elements 12 and 13 are the x and y of the
    // translation in the fourth column.
    EXPECT_FLOAT_EQ(mvp->value[12], 12.f);
    EXPECT_FLOAT_EQ(mvp->value[13], -3.f);
}

TEST_F(ShaderProgramTest, PendingErrorsAreLoggedInTheGraphicsErrorFormat) {
    RefPtr<ShaderProgram> p = ShaderProgram::create();
    // Using a program that is not linked raises 0x0502, an invalid operation. The binding below
    // uses an index one past the last valid one and raises 0x0501, an invalid value. They are
    // different codes, so both stay pending.
    p->use();  // not linked
    p->bindAttribLocation("a_position", ShaderProgram::MAX_VERTEX_ATTRIBS);
    LogCapture logs;
    // Returns how many errors it logged and leaves none pending, which is why the second call
    // below returns 0.
    EXPECT_EQ(logGraphicsErrors("Classes/misc/ShaderLoader", "reloadShader_bend", 42), 2);
    EXPECT_TRUE(logs.contains("OpenGL error 0x0502 in Classes/misc/ShaderLoader reloadShader_bend 42"));
    EXPECT_TRUE(logs.contains("OpenGL error 0x0501 in Classes/misc/ShaderLoader reloadShader_bend 42"));
    EXPECT_EQ(logGraphicsErrors("f", "g", 1), 0);
    // The refused use() is not counted as a use.
    EXPECT_EQ(p->getUseCount(), 0);
}

TEST_F(ShaderProgramTest, RegistryAddsGetsRemovesAndLoadsTheStandardProgramOnDemand) {
    ShaderCache* cache = ShaderCache::getInstance();
    ShaderProgram* standard = cache->getProgram(ShaderProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    ASSERT_NE(standard, nullptr);
    EXPECT_TRUE(standard->isLinked());
    EXPECT_EQ(standard->getUniformLocation("u_texture"), 1);

    // Only the standard program is made on demand; another unknown key gives null.
    EXPECT_EQ(cache->getProgram("bend"), nullptr);
    ShaderProgram* bend = ShaderProgram::createWithSources(ShaderProgram::POSITION_TEXTURE_COLOR_VERT, kFragment);
    cache->addProgram(bend, "bend");
    // Clearing the pool drops the reference left from creation. The registry's own is then the
    // last one, hence the count of 1.
    AutoreleasePool::getInstance().clear();  // the registry keeps it alive
    EXPECT_EQ(cache->getProgram("bend"), bend);
    EXPECT_EQ(bend->getReferenceCount(), 1u);

    // Adding under a taken key replaces the program.
    RefPtr<ShaderProgram> other = ShaderProgram::create();
    // Taken before the program is added, so the later check does not depend on how many references
    // creation leaves.
    const uint32_t held = other->getReferenceCount();
    // The registry held the last reference to the old program, so `bend` is gone after this and
    // its pointer is not used again.
    cache->addProgram(other, "bend");
    EXPECT_EQ(cache->getProgram("bend"), other.get());
    EXPECT_EQ(cache->size(), 2u);

    cache->removeProgram("bend");
    EXPECT_FALSE(cache->hasProgram("bend"));
    // Removing gives back exactly the reference that adding took.
    EXPECT_EQ(other->getReferenceCount(), held);
    cache->removeProgram("bend");  // nothing left: nothing happens
    cache->addProgram(nullptr, "nothing");
    EXPECT_FALSE(cache->hasProgram("nothing"));
}

TEST_F(ShaderProgramTest, ReloadRunsEveryReloadFunctionOnceAndKeepsProgramIdentity) {
    ShaderCache* cache = ShaderCache::getInstance();
    ShaderProgram* standard = cache->getProgram(ShaderProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    standard->reset();  // a lost context: nothing left
    ASSERT_FALSE(standard->isLinked());

    std::vector<std::string> calls;
    RefPtr<ShaderProgram> a = ShaderProgram::create();
    RefPtr<ShaderProgram> b = ShaderProgram::create();
    RefPtr<ShaderProgram> plain = ShaderProgram::create();
    // The reload function gets the registered program itself and fills it again in place. It
    // captures the test's locals by reference, so they must live until the reload has run.
    cache->addProgram(a, "a", [&](ShaderProgram* p) {
        calls.push_back("a");
        EXPECT_EQ(p, a.get());
        p->initWithSources(ShaderProgram::POSITION_TEXTURE_COLOR_VERT, kFragment);
        p->link();
        // Changing the registry from a reload function is safe.
        cache->removeProgram("plain");
    });
    cache->addProgram(b, "b", [&](ShaderProgram* p) {
        calls.push_back("b");
        EXPECT_EQ(p, b.get());
    });
    // Has no reload function, so it adds nothing to `calls`. The RefPtr keeps the program alive
    // when the function of "a" removes it from the registry.
    cache->addProgram(plain, "plain");

    cache->reloadDefaultShaders();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    // The same object as before the reset, linked again, so pointers taken earlier stay usable.
    EXPECT_EQ(cache->getProgram(ShaderProgram::SHADER_NAME_POSITION_TEXTURE_COLOR), standard);
    EXPECT_TRUE(standard->isLinked());
    EXPECT_TRUE(a->isLinked());
    EXPECT_GE(a->getUniformLocation("timeTotal"), 0);
    EXPECT_FALSE(cache->hasProgram("plain"));
}

}  // namespace
