// The state of one customisation screen: its selection, colours and flags,
// and the nodes of its preview character. The nodes and buttons belong to
// the scene graph (children of the screen); the record only points at them.
#pragma once

#include "engine/Label.h"
#include "engine/SkeletonNode.h"
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "wardrobe/VortHackMarrowkin.h"
#include "wardrobe/ItemType.h"

class CustomizeDialog;
class VortButton;

struct CustomizeDialogVariables {
    static constexpr int VIEWS = VortHackMarrowkin::VIEWS;
    static constexpr int SLOTS = VortHackMarrowkin::ACCESSORY_SLOTS;
    // The kind-8 selection after an accessory was chosen.
    static constexpr int ACCESSORY_CHOSEN = 99999;

    // The coin screens and theme-pack offers are not opened, and the coins
    // button is disabled.
    bool openedFromMatch = false;
    // By ItemType 0 to 9: the small red button beside each kind's button
    // that puts the active item back, and the kind buttons (kind 7 = the
    // colour button; kind 9 has none).
    VortButton* cancelButtons[ITEMTYPE_ITEMS_AMOUNT] = {};
    VortButton* kindButtons[ITEMTYPE_ITEMS_AMOUNT] = {};
    // Selected item id of each kind (kind 7 unused).
    int selection[ITEMTYPE_ITEMS_AMOUNT] = {};
    engine::Color3B hairColor{255, 255, 255};
    float hairDarkness = 0.5f;
    engine::Color3B accessoryColors[SLOTS] = {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}};
    float accessoryDarkness[SLOTS] = {0.5f, 0.5f, 0.5f};
    // A colour was changed and is not saved yet.
    bool colourChanged = false;
    // Selected accessory id of slot types 0, 1, 2.
    int accessorySelection[SLOTS] = {0, 1, 2};
    // The accessory selection differs from the three empty accessories.
    bool accessoriesChanged = false;
    VortButton* presetButton = nullptr;
    VortButton* presidentsButton = nullptr;  // not made in this edition
    VortButton* buyButton = nullptr;
    engine::Label* priceLabel = nullptr;
    engine::Label* buyLabel = nullptr;
    engine::Sprite* coinIcon = nullptr;
    VortButton* okButton = nullptr;
    engine::SkeletonNode* previewSkeleton = nullptr;
    engine::Sprite* previewMarker = nullptr;
    engine::Sprite* previewBackground = nullptr;
    engine::Sprite* greetingBubble = nullptr;
    engine::Vec2 greetingBubblePosition;
    engine::Vec2 greetingBubbleScale{1.f, 1.f};
    engine::Node* previewArea = nullptr;
    engine::Vec2 bombScale{1.f, 1.f};
    engine::Sprite* bombSprite = nullptr;
    engine::Sprite* faces[VIEWS] = {};
    engine::Sprite* hairs[VIEWS] = {};
    engine::Sprite* hats[VIEWS] = {};
    // Children of the face of their view.
    engine::Sprite* accessories[VIEWS][SLOTS] = {};
    // A taunt plays; the next return to "idlefront" turns the preview front.
    bool tauntPlaying = false;
    // The selection holds nothing to pay: OK may save, the green button shares.
    bool nothingToBuy = false;
    engine::SkeletonSlot* headSlot = nullptr;
    engine::SkeletonSlot* hatSlot = nullptr;
    engine::Size headSize{0.f, 0.f};
    float headScale = 0.f;
    engine::Size hatSize{1.f, 1.f};
    float hatScale = 1.f;
    CustomizeDialog* dialog = nullptr;
    bool showNextGameNote = false;
};
