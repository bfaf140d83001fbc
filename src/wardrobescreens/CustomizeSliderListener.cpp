/*
 * Dresses the preview character of the customisation screen and plays its taunt, greeting and bomb
 * animations. The setters record the checked id in the static mGear, rebuild the affected sprites
 * from it on previewSkeleton, and finish with updateCharacterRotation, which leaves only the
 * current view's parts visible. The sprites and their measurements live in
 * CustomizeDialogVariables, one sprite for each view. Head, hair and accessories are built
 * together, and the hat depends on hair and face, so a change of body puts them back in the order
 * head, hair, hat.
 */
#include "wardrobescreens/CustomizeSliderListener.h"

#include "engine/Actions.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/ColouredSprite.h"
#include "wardrobe/Catalogue.h"
#include "wardrobescreens/CustomizeDialog.h"
#include "wardrobe/PlayerCostume.h"

using engine::Size;
using engine::Sprite;
using engine::Vec2;

// Static, so the worn ids are shared by all users of the class and outlast a single screen.
int CustomizeSliderListener::mGear[CustomizeSliderListener::GEAR_AMOUNT] = {0, 0, 0, 0, 0, 1, 2};
// The largest unsigned value matches none of the steps 0 to 3, so updateCharacterRotation does
// nothing until a rotation has been set.
unsigned CustomizeSliderListener::mCurrentRotation = static_cast<unsigned>(-1);

namespace {

constexpr int VIEWS = CustomizeDialogVariables::VIEWS;
constexpr int SLOTS = CustomizeDialogVariables::SLOTS;
constexpr int VIEW_BACK = 0;
constexpr int VIEW_FRONT = 1;
constexpr int VIEW_RIGHT = 3;
constexpr int TAUNT_SHOWING_RIGHT_VIEW = 7;

void removeAll(Sprite* sprites[VIEWS]) {
    for (int v = 0; v < VIEWS; ++v) {
        if (sprites[v]) sprites[v]->removeFromParent();
        // Cleared so that a later rebuild or rotation does not touch a sprite that has been
        // removed.
        sprites[v] = nullptr;
    }
}

// Drops the pointers without removing the sprites, so it is only right once the faces that carry
// them are gone.
void forgetAccessories(CustomizeDialogVariables* s) {
    for (auto& view : s->accessories)
        for (Sprite*& a : view) a = nullptr;
}

// Faces, hairs and their accessories go; the accessories are children of
// the faces.
void removeHeadsAndHairs(CustomizeDialogVariables* s) {
    removeAll(s->faces);
    removeAll(s->hairs);
    forgetAccessories(s);
}

engine::Color3B darkened(const engine::Color3B& colour, float darkness) {
    return HEADS::getRealColorUsingDarknessValue(colour, darkness);
}

// Reads the ids from mGear and not from s->selection, so a setter has to update mGear before it
// rebuilds. The colours are passed with their darkness already applied.
CostumeIDs costumeFromGear(const CustomizeDialogVariables* s) {
    using L = CustomizeSliderListener;
    CostumeIDs c;
    c.hat = L::mGear[L::GEAR_HAT];
    c.head = L::mGear[L::GEAR_FACE];
    c.hair = L::mGear[L::GEAR_HAIR];
    c.body = L::mGear[L::GEAR_BODY];
    c.hairColor = darkened(s->hairColor, s->hairDarkness);
    for (int slot = 0; slot < SLOTS; ++slot) {
        c.accessory[slot] = L::mGear[L::GEAR_ACCESSORY_0 + slot];
        c.accessoryColor[slot] = darkened(s->accessoryColors[slot], s->accessoryDarkness[slot]);
    }
    return c;
}

// One accessory picture on the face of a view; z is negative in the back view.
Sprite* addAccessoryToFace(CustomizeDialogVariables* s, int view, int slot, int id, int z) {
    // Without a face in this view there is nothing to attach to, and the slot's pointer is left as
    // it was.
    Sprite* face = s->faces[view];
    if (!face) return nullptr;
    const std::string file = "characters/accessories/" + ACCESSORIES::getAccessorySprite(id, view);
    const engine::Color3B colour = darkened(s->accessoryColors[slot], s->accessoryDarkness[slot]);
    const int zOrder = view == VIEW_BACK ? -z : z;
    Sprite* piece = nullptr;
    if (slot == ACCESSORIES::ACCESSORY_TYPE_EYES) {
        // Eyes get their colour when the ColouredSprite is created; the other slots use a plain
        // sprite that is tinted afterwards.
        piece = ColouredSprite::create(file, colour, false);
        if (piece)
            VUU::addExistingNodeToParentIMPL(face, piece, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(1.f, 1.f), zOrder,
                                             false, false, Vec2(0.5f, 0.5f), false);
    } else {
        piece = VUU::addSprite(face, file, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(1.f, 1.f), zOrder);
        if (piece) piece->setColor(colour);
    }
    // Overwrites the old pointer without removing its sprite, so callers run removeAccessorySlot
    // first.
    s->accessories[view][slot] = piece;
    return piece;
}

void removeAccessorySlot(CustomizeDialogVariables* s, int slot) {
    // Clears one slot in all views and leaves the face and the other slots alone, so a single
    // accessory can be changed without a rebuild.
    for (int view = 0; view < VIEWS; ++view) {
        if (s->accessories[view][slot]) s->accessories[view][slot]->removeFromParent();
        s->accessories[view][slot] = nullptr;
    }
}

engine::ActionInterval* eased(engine::ActionInterval* action) { return engine::EaseInOut::create(action, 2.f); }

}  // namespace

// Translates a turning step into an animation and a view index, which are numbered differently:
// steps 0, 1, 2, 3 give views 1, 3, 0, 2. For another step it returns false and leaves both
// outputs untouched.
bool CustomizeSliderListener::viewForRotation(unsigned step, const char*& animation, int& view) {
    switch (step) {
        case 0: animation = "idlefront"; view = 1; return true;
        case 1: animation = "idleright"; view = 3; return true;
        case 2: animation = "idleback"; view = 0; return true;
        case 3: animation = "idleleft"; view = 2; return true;
        default: return false;
    }
}

void CustomizeSliderListener::updateCharacterRotation(CustomizeDialogVariables* s) {
    const char* animation = nullptr;
    int view = 0;
    if (!viewForRotation(mCurrentRotation, animation, view)) return;
    // Everything is hidden first and one view shown afterwards, so the result does not depend on
    // which view was visible before. Accessories need no handling because they are children of the
    // faces.
    for (int v = 0; v < VIEWS; ++v)
        for (Sprite* piece : {s->hats[v], s->faces[v], s->hairs[v]})
            if (piece) piece->setVisible(false);
    if (s->previewSkeleton) s->previewSkeleton->setAnimation(0, animation, true);
    for (Sprite* piece : {s->hats[view], s->faces[view], s->hairs[view]})
        if (piece) piece->setVisible(true);
}

void CustomizeSliderListener::setBody(int id, bool, CustomizeDialogVariables* s) {
    // getIndex's result is stored, not the raw id, and the later setters work from the stored
    // value.
    mGear[GEAR_BODY] = BODIES::getIndex(id);
    // The old skeleton goes with its parts (resetCharacter removes both).
    if (s->dialog) s->dialog->resetCharacter(id);
    // The new skeleton starts without parts, so they are put on again from mGear. The hat comes
    // last because its fit is worked out from the hair and face.
    setHead(mGear[GEAR_FACE], false, s);
    setHair(mGear[GEAR_HAIR], false, s);
    setHat(mGear[GEAR_HAT], false, s);
    updateCharacterRotation(s);
}

void CustomizeSliderListener::setHat(int id, bool, CustomizeDialogVariables* s) {
    removeAll(s->hats);
    mGear[GEAR_HAT] = HATS::getIndex(id);
    // Without a skeleton only the id is recorded; a later call can then build the hat from mGear.
    if (s->previewSkeleton) {
        // The fit depends on the hair and face worn now, so a caller that changes either should
        // call setHat afterwards.
        const bool withHair = !PlayerCostume::shouldLowerHatPositionCauseOfHair(mGear[GEAR_HAIR], mGear[GEAR_FACE]);
        VortHackMarrowkin::initHats(s->hats, mGear[GEAR_HAT], s->hatSlot, s->hatSize, s->hatScale, withHair);
        for (int view = 0; view < VIEWS; ++view) {
            if (!s->hats[view]) continue;
            // Order 10 puts the hat above the hair at 6 and the face at 5.
            s->previewSkeleton->addChild(s->hats[view], 10);
            // The front view is the starting state. It remains if no valid rotation is set yet;
            // otherwise updateCharacterRotation below replaces it.
            s->hats[view]->setVisible(view == VIEW_FRONT);
        }
    }
    updateCharacterRotation(s);
}

namespace {

void rebuildHeadAndHair(CustomizeDialogVariables* s) {
    // Faces, hairs and accessories are always replaced together, since one call below fills all
    // three arrays. Removal comes before the skeleton check, so without a skeleton the arrays end
    // up empty and hold no old pointers.
    removeHeadsAndHairs(s);
    if (!s->previewSkeleton) return;
    VortHackMarrowkin::initHeadsAndHair(s->faces, s->hairs, s->accessories, costumeFromGear(s), s->headSlot,
                                        s->headSize, s->headScale);
    for (int view = 0; view < VIEWS; ++view) {
        if (s->faces[view]) {
            s->previewSkeleton->addChild(s->faces[view], 5);
            s->faces[view]->setVisible(false);
        }
        if (s->hairs[view]) {
            s->previewSkeleton->addChild(s->hairs[view], 6);
            s->hairs[view]->setVisible(false);
        }
    }
    if (s->faces[VIEW_FRONT]) s->faces[VIEW_FRONT]->setVisible(true);
    if (s->hairs[VIEW_FRONT]) s->hairs[VIEW_FRONT]->setVisible(true);
}

}  // namespace

void CustomizeSliderListener::setHead(int id, bool, CustomizeDialogVariables* s) {
    mGear[GEAR_FACE] = HEADS::getHeadIndex(id);
    rebuildHeadAndHair(s);
    updateCharacterRotation(s);
}

void CustomizeSliderListener::setHair(int id, bool, CustomizeDialogVariables* s) {
    mGear[GEAR_HAIR] = HEADS::getHairIndex(id);
    rebuildHeadAndHair(s);
    updateCharacterRotation(s);
}

void CustomizeSliderListener::setAccessory(int id, CustomizeDialogVariables* s, bool) {
    s->accessoriesChanged = true;
    // The checked id decides the slot, so the caller does not say where the accessory belongs. A
    // type outside the slots changes no sprite.
    const int checked = ACCESSORIES::getAccessoryIndex(id);
    const int slot = ACCESSORIES::getAccessoryType(checked);
    if (slot < 0 || slot >= SLOTS) return;
    s->accessorySelection[slot] = checked;
    mGear[GEAR_ACCESSORY_0 + slot] = checked;
    removeAccessorySlot(s, slot);
    // Slot 1 has the highest order and lies over the other two in the views from the front and
    // sides; in the back view the sign is turned round.
    static const int Z[SLOTS] = {3, 4, 3};
    for (int view = 0; view < VIEWS; ++view) addAccessoryToFace(s, view, slot, checked, Z[slot]);
    s->selection[ITEMTYPE_ACCESSORIES] = CustomizeDialogVariables::ACCESSORY_CHOSEN;
    // Ids 0, 1 and 2 in slots 0, 1 and 2 count as no change. With 8 in slot 1 the flag set at the
    // top stays true.
    if (s->accessorySelection[0] == 0 && s->accessorySelection[1] == 1 && s->accessorySelection[2] == 2)
        s->accessoriesChanged = false;
}

// Puts the player's active accessories back into all slots, on faces that must already exist, and
// clears the change flag because the preview now matches them.
void CustomizeSliderListener::setDefaultAccessories(CustomizeDialogVariables* s) {
    static const int Z[SLOTS] = {2, 4, 3};
    for (int slot = 0; slot < SLOTS; ++slot) {
        removeAccessorySlot(s, slot);
        const int active = ACCESSORIES::getActiveAccessory(slot);
        mGear[GEAR_ACCESSORY_0 + slot] = active;
        s->accessorySelection[slot] = active;
        for (int view = 0; view < VIEWS; ++view) addAccessoryToFace(s, view, slot, active, Z[slot]);
    }
    s->accessoriesChanged = false;
}

void CustomizeSliderListener::setTaunt(int id, bool, CustomizeDialogVariables* s) {
    // Taunts are played facing front, so the character is turned before the animation starts.
    mCurrentRotation = 0;
    updateCharacterRotation(s);
    engine::log("setTaunt %d", id);
    if (!s->previewSkeleton) return;
    const std::string animation = TAUNTS::getTauntAnimName(id);
    // The first call starts the taunt and the two after it queue repeats, so it plays three times
    // before the idle loop takes over.
    s->previewSkeleton->setAnimation(0, animation, false);
    s->previewSkeleton->addAnimation(0, animation, false);
    s->previewSkeleton->addAnimation(0, animation, false);
    s->previewSkeleton->addAnimation(0, "idlefront", true);
    // This taunt needs the parts of the right view. The change has to come after
    // updateCharacterRotation, which has just shown the front ones.
    if (TAUNTS::getIndex(id) == TAUNT_SHOWING_RIGHT_VIEW) {
        for (int v = 0; v < VIEWS; ++v)
            for (Sprite* piece : {s->hats[v], s->faces[v], s->hairs[v]})
                if (piece) piece->setVisible(v == VIEW_RIGHT);
    }
    s->tauntPlaying = true;
}

void CustomizeSliderListener::setGreeting(int id, CustomizeDialogVariables* s) {
    Sprite* bubble = s->greetingBubble;
    if (!bubble) return;
    // Ends a greeting that is still running, so its fade and hide steps cannot affect the new one.
    bubble->stopAllActions();
    engine::Texture2D* texture =
        engine::TextureCache::getInstance()->addImage("characters/greetings/" + GREETINGS::getGreetingSprite(id));
    bubble->setTexture(texture);
    // The rectangle is set again because the new picture may have another size than the old one.
    bubble->setTextureRect(engine::Rect(0.f, 0.f, static_cast<float>(texture->getPixelsWide()),
                                        static_cast<float>(texture->getPixelsHigh())));
    // The previous run ended faded out and hidden, so both have to be undone.
    bubble->setVisible(true);
    bubble->setOpacity(255);
    // The stored scale is used and not the current one, which may be that of an interrupted
    // animation.
    const Vec2 home = s->greetingBubbleScale;
    bubble->setScaleX(home.x);
    bubble->setScaleY(home.y);
    VU::throbbingAnim(bubble, 0.98f, 1.02f, 0.5f, 1.f);
    // Shrunk to a hundredth so that the bubble grows into view: 0.5 s up to 1.1 times its size,
    // 0.5 s back, 2.5 s of waiting and a 0.2 s fade, so it is hidden after 3.7 s.
    bubble->setScaleX(home.x * 0.01f);
    bubble->setScaleY(home.y * 0.01f);
    bubble->setPosition(s->greetingBubblePosition);
    bubble->runAction(engine::Sequence::create(
        eased(engine::ScaleTo::create(0.5f, home.x * 1.1f, home.y * 1.1f)),
        eased(engine::ScaleTo::create(0.5f, home.x, home.y)), engine::DelayTime::create(2.5f),
        engine::FadeOut::create(0.2f), engine::Hide::create()));
}

void CustomizeSliderListener::setBomb(int id, CustomizeDialogVariables* s, bool animate) {
    const std::string file = "levels/" + BOMBS::getBombSprite(id);
    // The first call creates the sprite and records its scale; later calls only exchange the
    // picture, so position and bombScale stay as they were.
    if (!s->bombSprite) {
        if (!s->previewArea) return;
        s->bombSprite = VUU::addSprite(s->previewArea, file, Vec2(0.1f, 0.1f), Vec2(0.f, 0.f), Size(0.3f, 0.25f), 2);
        if (!s->bombSprite) return;
        if (s->previewBackground)
            VUU::relayoutSibling(s->previewBackground, s->bombSprite,
                                 VortLayoutSibling(Vec2(0.92f, 0.15f), Vec2(1.f, 0.f)));
        s->bombScale = Vec2(s->bombSprite->getScaleX(), s->bombSprite->getScaleY());
    } else {
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(file);
        s->bombSprite->setTexture(texture);
        s->bombSprite->setTextureRect(engine::Rect(0.f, 0.f, static_cast<float>(texture->getPixelsWide()),
                                                   static_cast<float>(texture->getPixelsHigh())));
    }
    // Without animation the bomb goes straight to its endless pulse; otherwise it first swells
    // once and the dialog starts the pulse afterwards.
    if (!animate) {
        runBombActionStatic(s);
        return;
    }
    Sprite* bomb = s->bombSprite;
    const Vec2 home = s->bombScale;
    bomb->stopAllActions();
    bomb->setScaleX(home.x);
    bomb->setScaleY(home.y);
    bomb->runAction(engine::Sequence::create(eased(engine::ScaleTo::create(0.5f, home.x * 1.1f, home.y * 1.1f)),
                                             eased(engine::ScaleTo::create(0.5f, home.x, home.y)),
                                             engine::CallFunc::create([s] {
                                                 // Runs one second after the choice, and s is
                                                 // captured as a plain pointer, so it must still
                                                 // exist then.
                                                 if (s->dialog) s->dialog->runBombAction();
                                             })));
}

void CustomizeSliderListener::runBombActionStatic(CustomizeDialogVariables* s) {
    Sprite* bomb = s->bombSprite;
    if (!bomb) return;
    bomb->stopAllActions();
    const Vec2 home = s->bombScale;
    // Starting again from the stored scale keeps repeated calls from adding up when a pulse is
    // interrupted halfway. One pulse takes 1.6 s and grows the bomb by 5 percent.
    bomb->setScaleX(home.x);
    bomb->setScaleY(home.y);
    bomb->runAction(engine::RepeatForever::create(
        engine::Sequence::create(eased(engine::ScaleTo::create(0.8f, home.x * 1.05f, home.y * 1.05f)),
                                 eased(engine::ScaleTo::create(0.8f, home.x, home.y)))));
}
