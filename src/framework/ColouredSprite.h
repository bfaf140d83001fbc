// A sprite drawn with the "colourfromto" program: its picture is recoloured
// towards a target colour (costume accessories, hair, head icons).
//
// setColor sets the target colour, not the tint: the node's own colour stays
// as it was. Every draw passes the target to the program's "colourTo"
// uniform (components 0 to 255). The software renderer does what the program
// does on the CPU: the picture's grey ramp is mapped onto the target
// (black stays black, mid grey becomes the target, white stays white, alpha
// kept; see recolour()), in a copy of the sprite's picture that is made again
// when the target, the texture or its rectangle changes. When the program did
// not load, the sprite is an ordinary sprite (no recolouring).
//
// After "event_come_to_foreground" (the graphics context was re-created, the
// programs and textures reloaded) the sprite takes the registered program
// again and recolours from the reloaded pixels.
#pragma once

#include <string>

#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/ShaderProgram.h"
#include "engine/Sprite.h"

class ColouredSprite : public engine::Sprite {
public:
    static bool colouredSpriteInited;
    static bool colouredSpriteLoadSuccess;

    // Null when the texture is null. The flag is passed to initProgram.
    static ColouredSprite* create(engine::Texture2D* texture, const engine::Color3B& colourTo, bool flag);
    static ColouredSprite* create(const std::string& imageFile, const engine::Color3B& colourTo, bool flag);

    ColouredSprite();
    ~ColouredSprite() override;

    // Takes the program registered under "colourfromto"; the flag has no
    // effect. False (and the standard program) when none is registered.
    virtual bool initProgram(bool flag);

    // The target colour; the sprite is not tinted.
    void setColor(const engine::Color3B& colour) override;
    const engine::Color3B& getColourTo() const { return mColourTo; }

    void update(float dt) override;
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

    engine::ShaderProgram* getShaderProgram() const { return mProgram.get(); }
    bool isShaded() const;

    // The recolouring of one texel (what the fragment program computes).
    static engine::Color4B recolour(engine::Color4B texel, const engine::Color3B& colourTo);

private:
    bool setUp(engine::Texture2D* texture, const engine::Color3B& colourTo, bool flag);
    void takeProgram(bool flag);
    const engine::Image& recolouredPicture();

    int mColourToLocation = -1;
    engine::Color3B mColourTo;
    engine::RefPtr<engine::ShaderProgram> mProgram;

    // The recoloured copy and what it was made from.
    engine::Image mRecoloured;
    bool mRecolouredValid = false;
    const engine::Texture2D* mRecolouredTexture = nullptr;
    const void* mRecolouredPixels = nullptr;
    engine::Rect mRecolouredRect;
    engine::Color3B mRecolouredTo;
};
