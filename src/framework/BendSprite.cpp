/*
 * Draws a sprite through the bend shader, driven by a running time. The first create loads the
 * shader for the whole process, and bendSpriteLoadSuccess then decides whether setUp picks the
 * bend program or the standard one. update advances mTimeTotal, and draw hands it to the shader
 * while isShaded holds. The foreground event repeats the choice of program.
 */
#include "framework/BendSprite.h"

#include <cmath>

#include "engine/NotificationCenter.h"
#include "engine/TextureCache.h"
#include "framework/VortShaders.h"

bool BendSprite::bendSpriteInited = false;
bool BendSprite::bendSpriteLoadSuccess = false;

namespace {
constexpr const char* kForeground = "event_come_to_foreground";
}

BendSprite* BendSprite::create(engine::Texture2D* texture, bool flag) {
    if (!bendSpriteInited) {
        // Set before the load, so a failed load is not tried again and later sprites get the
        // standard program.
        bendSpriteInited = true;
        bendSpriteLoadSuccess = VortShaders::initBendShader();
    }
    auto* sprite = new BendSprite();
    if (!sprite->setUp(texture, flag)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

BendSprite* BendSprite::create(const std::string& imageFile, bool flag) {
    return create(engine::TextureCache::getInstance()->addImage(imageFile), flag);
}

BendSprite::BendSprite() = default;

// The foreground observer captures a raw `this`; without the removal, the event could call into a
// deleted sprite.
BendSprite::~BendSprite() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

bool BendSprite::setUp(engine::Texture2D* texture, bool flag) {
    if (!initWithTexture(texture)) return false;
    scheduleUpdate();
    mTimeTotal = 0.f;
    if (bendSpriteLoadSuccess) {
        initProgram(flag);
    } else {
        mProgram = engine::ShaderCache::getInstance()->getProgram(
            engine::ShaderProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    }
    engine::NotificationCenter::getInstance()->addObserver(this, kForeground, [this, flag](engine::Ref*) {
        if (bendSpriteLoadSuccess) {
            initProgram(flag);
        } else {
            mProgram = engine::ShaderCache::getInstance()->getProgram(
                engine::ShaderProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
        }
    });
    return true;
}

bool BendSprite::initProgram(bool) {
    engine::ShaderCache* cache = engine::ShaderCache::getInstance();
    engine::ShaderProgram* program = cache->getProgram(VortShaders::kBendKey);
    if (!program) {
        mProgram = cache->getProgram(engine::ShaderProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
        // -1 is OpenGL's location for a uniform that does not exist.
        mTimeTotalLocation = -1;
        return false;
    }
    mProgram = program;
    mTimeTotalLocation = program->getUniformLocation("timeTotal");
    return true;
}

bool BendSprite::isShaded() const {
    // The load flag alone is not enough: initProgram may have fallen back to the standard program,
    // which the pointer comparison detects.
    return bendSpriteLoadSuccess && mProgram && mProgram->isLinked() &&
           mProgram != engine::ShaderCache::getInstance()->getProgram(
                           engine::ShaderProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
}

void BendSprite::update(float dt) {
    // A NaN or infinite step would spoil mTimeTotal for good, since every later sum builds on it.
    if (!std::isfinite(dt) || dt < 0.f) return;
    mTimeTotal += dt;
    // Keeps the remainder, so a total 0.25 past kTimeWrap goes on from 0.25, even after a very
    // long step.
    if (mTimeTotal >= kTimeWrap) mTimeTotal = std::fmod(mTimeTotal, kTimeWrap);
}

void BendSprite::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) {
    if (isShaded()) {
        // Must come first: OpenGL sets uniforms on the program in use.
        mProgram->use();
        mProgram->setUniformsForBuiltins(nodeToWorld);
        mTimeTotalLocation = mProgram->getUniformLocation("timeTotal");
        mProgram->setUniformLocationWith1f(mTimeTotalLocation, mTimeTotal);
    }
    // The sway has no software equivalent: the picture is drawn as it is.
    Sprite::draw(renderer, nodeToWorld);
}
