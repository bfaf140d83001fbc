/*
 * Builds a scrolling grid of item buttons for one kind and turns a press into a choice.
 * init_OverrideThis creates the holder, the slider and the first page in that order, then
 * buildAccessories or buildGrid filters the ids and places cells through addCell, which keeps
 * mButtons and mButtonPages in step. Cells then get a picture and, where locked, a mark; costumes
 * get a drawn character that update_OverrideThis advances. A press returns the item id to
 * vortButtonPressed, which applies it through CustomizeSliderListener when there is a screen and
 * sets the active item when there is none.
 */
#include "wardrobescreens/CustomizeItemsDialog.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "commonscreens/OmbraTools.h"
#include "engine/Log.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortSliderNew.h"
#include "framework/ColouredSprite.h"
#include "wardrobe/Catalogue.h"
#include "wardrobescreens/CustomizeDialog.h"
#include "wardrobescreens/CustomizeSliderListener.h"
#include "wardrobe/ItemOrders.h"
#include "wardrobe/PlayerData.h"

using engine::Color3B;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using L = CustomizeSliderListener;

namespace {

// Background shared by the cells of all kinds; addIcon or addPresetCharacter puts the item itself
// on top.
constexpr const char* kCellPicture = "ui/button_EmptyShop_more_green.png";

bool contains(std::initializer_list<int> list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A locked item of these ids cannot be pressed in the grid.
bool isDisabledWhenLocked(int kind, int id) {
    // Flags never get here, because addLockedIconAndPriceIfNeeded returns for them earlier. Kinds
    // without a case stay pressable while locked, and the two choose methods decide whether to
    // refuse them.
    switch (kind) {
        case ITEMTYPE_BOMBS: return contains({26, 36, 37}, id);
        case ITEMTYPE_GREETINGS: return id == 25;
        case ITEMTYPE_BODIES: return id == 12 || id == 19;
        case ITEMTYPE_HATS: return id == 16;
        case ITEMTYPE_ACCESSORIES: return contains({15, 18, 20}, id);
        default: return false;
    }
}

// The requirement of a locked item is met: then it is unlocked on the spot.
bool requirementsMet(int kind, int id) {
    const int finish = ITEMS::getTournamentFinishRequirements(kind, id);
    const int victory = ITEMS::getTournamentVictoryRequirements(kind, id);
    // An item that has only a price must stop here: a count of 0 already satisfies a requirement
    // of 0, so it would otherwise be unlocked for free.
    if (finish <= 0 && victory <= 0) return false;
    PlayerData* profile = PlayerData::getInstance();
    // Both counts must be reached. With finish 5 and victory 0, a player with 6 finished and no
    // won tournaments passes; with victory 1 the same player fails.
    return profile->getProperty(PD::TOURNAMENTS_FINISHED) >= finish &&
           profile->getProperty(PD::TOURNAMENTS_WON) >= victory;
}

// Searching backwards from position 0 can only match at the very beginning, so the rest of the
// name is not scanned.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string packText(int theme) { return Localization::getStr(ITEMS::getNameOfThemeInXML(theme)); }

// The badge node on a cell: scroll-backed when `withBackground`.
engine::Node* addBadgeNode(VortButton* button, bool withBackground) {
    engine::Node* look = button->getBgNode();
    // A button without a background node gets no badge, so callers must accept null.
    if (!look) return nullptr;
    engine::Node* badge =
        VUU::addNode(look, Vec2(0.5f, 0.03f), Vec2(0.5f, 0.f), Size(0.8f, 0.3f), 10000, false, Vec2(0.5f, 0.f));
    // getBadge finds the node again by this tag alone.
    badge->setTag(CustomizeItemsDialog::TAG_BADGE);
    badge->setRotation(0.f);
    if (withBackground) {
        if (Sprite* bg = VUU::addSpriteStreched(badge, "bg/scroll_bg.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                                Size(1.f, 1.f), 0)) {
            bg->setColor(Color3B(0, 0, 0));
            bg->setOpacity(35);
        }
    }
    return badge;
}

}  // namespace

// The list names what is allowed, so an item of a theme number not in it stays out of the grid
// until the number is added here. Costumes and accessories have lists of their own.
bool CustomizeItemsDialog::isThemeShownInGrid(int theme) {
    return contains({0, 2, 5, 7, 8, 14, 17, 18, 19, 20, 21, 22, 23}, theme);
}

// Narrower than the grid's list: 14, 20, 21 and 22 are missing, so a single item of those themes
// can be shown while a costume containing one is left out.
bool CustomizeItemsDialog::isThemeShownForPresets(int theme) { return contains({0, 2, 5, 7, 8, 17, 18, 19, 23}, theme); }

// Theme 15 is allowed here and in neither of the other two lists, so the three must not be merged.
bool CustomizeItemsDialog::isThemeShownForAccessories(int theme) { return contains({0, 5, 7, 15, 19}, theme); }

bool CustomizeItemsDialog::isHiddenItem(int kind, int id) {
    // Checked in buildGrid for single items only. The costume branch does not ask, so a costume
    // may still contain one of these hats or bodies.
    if (kind == ITEMTYPE_HATS) return contains({47, 48, 59}, id);
    if (kind == ITEMTYPE_BODIES) return contains({4, 14, 16, 18, 78}, id);
    return false;
}

// Only stores its arguments; the nodes are made later in init_OverrideThis. The screen may be
// null, which selects the mode without a preview, and it is a plain pointer that must stay valid
// while buttons can be pressed.
CustomizeItemsDialog::CustomizeItemsDialog(CustomizeDialog* screen, ItemType kind) : mScreen(screen), mKind(kind) {}

CustomizeItemsDialog::~CustomizeItemsDialog() = default;

engine::Node* CustomizeItemsDialog::getBadge(const VortButton* button) {
    // Accepts a null button. For a costume cell the badge node exists even when nothing is locked,
    // so a non-null result does not prove that the item is locked.
    engine::Node* look = button ? button->getBgNode() : nullptr;
    return look ? look->getChildByTag(TAG_BADGE) : nullptr;
}

int CustomizeItemsDialog::getPageCount() const { return static_cast<int>(mPages.size()); }

std::vector<int> CustomizeItemsDialog::getShownIds() const {
    std::vector<int> ids;
    // The ids come in the order the cells were added. For accessories that means slot by slot, not
    // page by page.
    for (const VortButton* b : mButtons) ids.push_back(b->getIdentifier());
    return ids;
}

VortButton* CustomizeItemsDialog::getButtonForId(int id) const {
    // The first button with the id wins; null means the id was filtered out or its button could
    // not be made.
    for (VortButton* b : mButtons)
        if (b->getIdentifier() == id) return b;
    return nullptr;
}

int CustomizeItemsDialog::getPageOfButton(const VortButton* button) const {
    // The same index is valid in both vectors because addCell appends to them together. A button
    // that is not from this grid gives -1.
    for (size_t i = 0; i < mButtons.size(); ++i)
        if (mButtons[i] == button) return mButtonPages[i];
    return -1;
}

int CustomizeItemsDialog::selectedId() const {
    // Costumes have no stored choice, so id 0 counts as selected and its cell is highlighted if it
    // is shown.
    if (mKind == ITEMTYPE_PRESET_CHARACTERS || mKind == ITEMTYPE_PRESIDENT_CHARACTERS) return 0;
    // With a screen the highlight follows what the preview wears, which may differ from the active
    // item. The range test comes first because mKind is used as an array index.
    if (mScreen && mKind >= 0 && mKind < ITEMTYPE_ITEMS_AMOUNT) return mScreen->getVariables()->selection[mKind];
    return ITEMS::getActiveItem(mKind);
}

// --- building -------------------------------------------------------------------------------

engine::Node* CustomizeItemsDialog::addPage() {
    // Needs mHolder for the size and mSlider as the parent, so both must be set before the first
    // call. The page is a little narrower than the holder, at 0.95 of its width.
    engine::Node* page = engine::Node::create();
    page->setContentSize(Size(mHolder->getContentSize().width * 0.95f, mHolder->getContentSize().height));
    VUU::addSpriteStreched(page, "bg/pause_background.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(1.f, 1.f), 0);
    mSlider->addListNode(page, false);
    // Page indexes used elsewhere are positions in this vector, so it must keep the order in which
    // the slider received the pages.
    mPages.push_back(page);
    return page;
}

void CustomizeItemsDialog::init_OverrideThis() {
    // Comes first because the holder below is sized relative to the content layer, and the slider
    // in turn takes the holder's size.
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 0.82f));
    if (Sprite* dim = VUU::addSpriteStreched(this, "common/graybackground.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                             Size(1.f, 1.f), -1)) {
        dim->setOpacity(180);
        dim->setColor(Color3B(50, 50, 50));
    }
    mHolder = VUU::addNode(getContentLayer(), Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(1.f, 1.f), 1);
    const Size area = mHolder->getContentSize();
    mSlider = VortSliderNew::create(0.f, 0.f, area.width, area.height, VUU::getWTotal(mHolder) * 0.03f, this, 0, 0.02f);
    mSlider->setAlignToTarget(true);
    mSlider->setMoveSpeedAfterTouchEnded(5.f);
    mHolder->addChild(mSlider, 0);
    // buildGrid takes mPages.back() without a check, so one page has to exist even before an item
    // is known to fit the filters.
    addPage();

    // Accessories need their own layout: they are sorted into three slots with one row each, and
    // one item per slot can be active at the same time.
    if (mKind == ITEMTYPE_ACCESSORIES) buildAccessories();
    else buildGrid();
    setCloseScreenOnTouchOutsideArea(true);
}

VortButton* CustomizeItemsDialog::addCell(engine::Node* page, int pageIndex, int id, const Vec2& pos,
                                          const Size& size) {
    // The item id becomes the button's identifier. It is what vortButtonPressed receives and what
    // getButtonForId compares.
    VortButton* button =
        VUU::addVortButton(page, kCellPicture, nullptr, this, id, pos, Vec2(0.5f, 0.5f), size, 1);
    // A failed button is recorded nowhere, which keeps the two vectors equally long. Both builders
    // still count its cell as used, so a gap remains and later items do not move up.
    if (!button) return nullptr;
    mSlider->addButtonReference(button);
    mButtons.push_back(button);
    mButtonPages.push_back(pageIndex);
    return button;
}

void CustomizeItemsDialog::buildGrid() {
    const bool flags = mKind == ITEMTYPE_FLAGS;
    const bool costumes = mKind == ITEMTYPE_PRESET_CHARACTERS || mKind == ITEMTYPE_PRESIDENT_CHARACTERS;
    // A page holds 8 x 6 = 48 flags or 4 x 3 = 12 items of another kind.
    const int columns = flags ? 8 : 4;
    const int rows = flags ? 6 : 3;
    const int selected = selectedId();
    int column = 0;
    int row = 0;
    const int visible = ITEM_ORDERS::getAmountOfVisibleItems(mKind);
    for (int position = 0; position < visible; ++position) {
        const int id = ITEM_ORDERS::getItemByOrderNo(mKind, position);
        // The order list ended before the announced number of visible items. The cells made so far
        // are kept and the loop stops, since -1 must not be used as an item id.
        if (id == -1) {
            engine::log("mItemType: %d", mKind);
            ENGINE_ASSERT(false, "INVALID AMOUNT OF ITEMS IN CUSTOMIZEITEMS");
            break;
        }
        if (!costumes) {
            // The theme is looked up from the item's picture name, not from its id. A filtered
            // item continues before the column is advanced, so it leaves no gap.
            const int theme = ITEMS::getThemePackOfItem(ITEMS::getSprite(mKind, id, 1, false));
            if (!isThemeShownInGrid(theme)) continue;
            if (isHiddenItem(mKind, id)) continue;
        } else {
            const CostumeIDs c = mKind == ITEMTYPE_PRESET_CHARACTERS ? ITEMS::getPresetCostume(id)
                                                                     : ITEMS::getPresidentCostume(id);
            // One part from a theme outside the preset list is enough to drop the whole costume.
            // Only body, hair, hat and head are tested; the accessories have no say.
            const bool foreign = !isThemeShownForPresets(ITEMS::getThemePackOfItem(ITEMTYPE_BODIES, c.body)) ||
                                 !isThemeShownForPresets(ITEMS::getThemePackOfItem(ITEMTYPE_HAIRS, c.hair)) ||
                                 !isThemeShownForPresets(ITEMS::getThemePackOfItem(ITEMTYPE_HATS, c.hat)) ||
                                 !isThemeShownForPresets(ITEMS::getThemePackOfItem(ITEMTYPE_HEADS, c.head));
            if (foreign) continue;
        }
        // Wrapping happens just before a cell is placed, not after, so a page that is exactly full
        // does not create an empty one behind it. With 4 columns and 3 rows the 13th shown item
        // arrives with column 4 and row 2: the column wraps to 0, the row becomes 3, and the next
        // test opens a new page and starts again at row 0.
        if (column >= columns) {
            column = 0;
            ++row;
        }
        if (row >= rows) {
            addPage();
            row = 0;
            column = 0;
        }
        const int pageIndex = static_cast<int>(mPages.size()) - 1;
        engine::Node* page = mPages.back();
        Size cell;
        Vec2 pos;
        if (flags) {
            // The divisors are 0.9 larger than the 8 columns and 6 rows, which leaves a margin.
            // Column centres run from 0.8 / 8.9, about 0.09, to 7.8 / 8.9, about 0.88; row centres
            // run from about 0.86 down to 0.13.
            cell = Size(1.f / 8.9f, 1.f / 6.9f);
            pos = Vec2((static_cast<float>(column) + 0.8f) * cell.width, 1.f - static_cast<float>(row + 1) * cell.height);
        } else {
            cell = Size(0.25f, 0.3f);
            // Centres lie at 0.125, 0.375, 0.625 and 0.875 across and at 0.8, 0.5 and 0.2 from top
            // to bottom.
            pos = Vec2(0.125f + static_cast<float>(column) * 0.25f, 0.8f - static_cast<float>(row) * 0.3f);
        }
        VortButton* button = addCell(page, pageIndex, id, pos, cell);
        if (button) {
            if (costumes) {
                addPresetCharacter(id, button);
            } else {
                const std::string name = ITEMS::getSprite(mKind, id, 1, false);
                // The picture must come before the lock mark, because a locked flag hangs its
                // cover and lock on the icon made here.
                addIcon(id, button, name);
                addLockedIconAndPriceIfNeeded(id, button, name);
            }
            // Only the first match is kept, so a repeated id cannot move the highlight to a later
            // page.
            if (id == selected && !mSelectedButton) {
                mSelectedButton = button;
                mSelectedPage = pageIndex;
            }
        }
        ++column;
    }
    // The selected item may have been filtered out, and then nothing is highlighted and the grid
    // stays on its first page.
    if (mSelectedButton) {
        if (mSelectedPage > 0) mSlider->moveToIndex(mSelectedPage, -1.f);
        setActiveMogaButton(mSelectedButton, false);
    }
}

void CustomizeItemsDialog::buildAccessories() {
    static const char* kRowTitles[3] = {"eyes", "glasses", "face"};
    for (int slot = 0; slot < 3; ++slot) {
        // Each slot has a fixed row at 0.8, 0.5 or 0.2, the same on all pages.
        const float y = 0.8f - 0.3f * static_cast<float>(slot);
        // The mark follows the player's active accessory, not the screen's preview, and
        // mSelectedButton stays null in this layout.
        const int active = ACCESSORIES::getActiveAccessory(slot);
        int shown = 0;
        for (int position = 0; position < ITEM_ORDERS::getAmountOfAccessoriesInOrder(slot); ++position) {
            const int id = ITEM_ORDERS::getAccessoryByOrderNo(slot, position);
            const int theme = ITEMS::getThemePackOfItem(ACCESSORIES::getAccessorySprite(id, 1));
            if (!isThemeShownForAccessories(theme)) {
                engine::log("%d", theme);
                continue;
            }
            // Each slot counts its own shown items, six to a page. The eighth shown item of a slot
            // has shown = 7, so it goes to page 7 / 6 = 1, column 7 % 6 = 1. The rows share pages,
            // so a long slot adds a page on which the shorter slots have empty rows.
            const int pageIndex = shown / 6;
            const int column = shown % 6;
            ++shown;
            while (static_cast<int>(mPages.size()) <= pageIndex) addPage();
            VortButton* button =
                addCell(mPages[static_cast<size_t>(pageIndex)], pageIndex, id,
                        Vec2(0.125f + static_cast<float>(column) * 0.15f, y), Size(0.1875f, 0.225f));
            if (!button) continue;
            const std::string name = ITEMS::getSprite(ITEMTYPE_ACCESSORIES, id, 1, false);
            addIcon(id, button, name);
            addLockedIconAndPriceIfNeeded(id, button, name);
            if (id == active && button->getBgNode())
                VUU::addSprite(button->getBgNode(), "ui/gameover_yes.png", Vec2(1.f, 1.f), Vec2(0.5f, 0.5f),
                               Size(0.2f, 0.2f), 1000);
        }
    }
    // The titles come last because the number of pages is known only after all three slots are
    // laid out, and each page repeats them.
    for (engine::Node* page : mPages)
        for (int slot = 0; slot < 3; ++slot)
            OmbraTools::addStrokeToLabel(
                VUU::addLabel(page, Localization::getStr(kRowTitles[slot]),
                              Vec2(0.025f, 0.8f - 0.3f * static_cast<float>(slot) + 0.14f), Vec2(0.f, 0.5f),
                              FONTSIZE::SIZE_4, 10000000, false, engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f)),
                1.5f);
}

// --- icons and badges -------------------------------------------------------------------------

void CustomizeItemsDialog::addIcon(int id, VortButton* button, const std::string& name) {
    // A name of four characters or fewer is taken to mean that there is no picture. That is
    // accepted for id 0, whose cell stays bare, and asserted for other ids.
    if (name.size() <= 4) {
        if (id != 0) ENGINE_ASSERT(false, "invalid spritename in CustomizeItemsDialog::addIcon");
        return;
    }
    std::string file;
    float scale = 1.f;
    Vec2 pos(0.5f, 0.5f);
    switch (mKind) {
        case ITEMTYPE_HATS:
            file = "characters/hats_new/" + name;
            // The branches run from special to general and their order matters: the names listed
            // first keep their own scale even when the id is above 34, which would otherwise
            // select 1.6. Names are compared without the folder, so the test uses name and not
            // file.
            if (name == "hat_cap_etu.png" || name == "hat_elf_etu.png" || name == "hat_capred_etu.png" ||
                name == "hat_capmagenta_etu.png" || name == "hat_capyellow_etu.png" || name == "hat_nerd_etu.png") {
                scale = 2.2f;
                pos = Vec2(0.5f, 0.6f);
            } else if (name == "hw_hat_halloween_etu.png" || name == "ar_6_etu.png") {
                scale = 1.9f;
            } else if (name.size() > 18 && startsWith(name, "ar_army0")) {
                scale = 1.9f;
                pos = Vec2(0.5f, 0.7f);
            } else if ((name.size() > 5 && startsWith(name, "orc_")) || id > 34) {
                scale = 1.6f;
                pos = Vec2(0.5f, 0.7f);
            } else {
                scale = 2.f;
            }
            break;
        // Taunt names come without an extension, so it is added here; the other kinds use the name
        // as it is.
        case ITEMTYPE_TAUNTS: file = "characters/taunts/" + name + ".png"; scale = 0.85f; break;
        case ITEMTYPE_GREETINGS: file = "characters/greetings/" + name; scale = 0.9f; break;
        case ITEMTYPE_HAIRS: file = "characters/hairs/" + name; scale = 0.85f; break;
        case ITEMTYPE_HEADS: file = "characters/heads/" + name; scale = 1.2f; break;
        case ITEMTYPE_BODIES: file = "characters/icons/" + name; scale = 0.7f; break;
        case ITEMTYPE_BOMBS: file = "levels/" + name; scale = 0.8f; break;
        case ITEMTYPE_ACCESSORIES: {
            const int slot = ACCESSORIES::getAccessoryType(id);
            file = "characters/accessories/" + name;
            if (slot == ACCESSORIES::ACCESSORY_TYPE_EYES) {
                // Eyes are a ColouredSprite that takes its colour at creation, so they are
                // attached directly to the background node and tagged, and the method returns
                // before the common icon code below.
                engine::Node* look = button->getBgNode();
                Sprite* eyes = ColouredSprite::create(file, id == 65 ? Color3B(255, 45, 70) : Color3B(255, 255, 255),
                                                      false);
                if (look && eyes) {
                    VUU::addExistingNodeToParentIMPL(look, eyes, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(2.3f, 2.3f),
                                                     3, false, true, Vec2(0.5f, 0.5f), false);
                    eyes->setTag(TAG_ICON);
                }
                return;
            }
            if (slot == ACCESSORIES::ACCESSORY_TYPE_GLASSES) {
                scale = 1.7f;
            } else if (slot == ACCESSORIES::ACCESSORY_TYPE_FACE) {
                scale = 1.6f;
                pos = Vec2(0.5f, 0.65f);
            } else {
                ENGINE_ASSERT(false, "puuttuva tyyppi?!?!");
                return;
            }
            break;
        }
        // Flag names are used as the whole path, without a folder in front.
        case ITEMTYPE_FLAGS: file = name; scale = 0.8f; break;
        default: engine::log("unknown itemtype in customizeitems"); return;
    }
    Sprite* icon = button->addButtonIconToCenter(file.c_str(), Size(scale, scale), pos, 1000);
    // The rest is for flags only: the filter and the country code in the corner. Id 0 and codes
    // longer than two characters get no label.
    if (mKind != ITEMTYPE_FLAGS || !icon) return;
    FLAGS::addFlagFilterToFlag(icon);
    const std::string code = FLAGS::getCountryCodeForId(id);
    if (id >= 1 && code.size() <= 2 && button->getBgNode())
        VUU::addLabel(button->getBgNode(), code, Vec2(0.03f, 1.f), Vec2(0.f, 1.f), FONTSIZE::SIZE_1, 2000, false,
                      engine::TextHAlignment::LEFT, Vec2(0.f, 1.f));
}

void CustomizeItemsDialog::addLockedIconAndPriceIfNeeded(int id, VortButton* button, const std::string& name) {
    int price = 0;
    // The call also fills in price, which is used further down when neither a theme nor a
    // tournament requirement applies.
    if (!ITEMS::isItemLocked(mKind, id, price)) return;
    // Opening the grid can therefore change the player's items: a requirement reached since the
    // last visit is noticed here, and the cell then shows no badge.
    if (requirementsMet(mKind, id)) {
        ITEMS::setItemLocked(mKind, id, false);
        return;
    }
    if (mKind == ITEMTYPE_FLAGS) {
        // A locked flag is only darkened and given a lock, with no price or requirement. Both are
        // children of the icon, so without an icon there is nothing to mark.
        Sprite* icon = button->getButtonIconOrNULL();
        if (!icon) return;
        if (Sprite* cover = VUU::addSprite_FillParent(icon, "bg/scroll_bg.png", 1)) {
            cover->setColor(Color3B(0, 0, 0));
            cover->setOpacity(50);
        }
        if (Sprite* lock = VUU::addSprite(icon, "ui/lock.png", Vec2(0.8f, 0.2f), Vec2(0.5f, 0.5f), Size(0.9f, 1.15f),
                                          100))
            VU::jiggleAnim(lock, 15.f, -14.3f, 1.f);
        return;
    }
    // Done before the badge is made, so the button is disabled even when it has no node to carry a
    // badge.
    if (isDisabledWhenLocked(mKind, id)) button->setEnabled(false);
    engine::Node* badge = addBadgeNode(button, true);
    if (!badge) return;

    int theme = GameTheme::THEME_NONE;
    // These ids have a fixed theme that takes precedence over the one looked up from the picture.
    if ((mKind == ITEMTYPE_HATS && id == 16) || (mKind == ITEMTYPE_BODIES && (id == 12 || id == 19)) ||
        (mKind == ITEMTYPE_ACCESSORIES && id == 15))
        theme = GameTheme::THEME_SIGN;
    else if ((mKind == ITEMTYPE_HATS && id == 60) || (mKind == ITEMTYPE_BODIES && id == 79))
        theme = GameTheme::THEME_VIP;
    else
        theme = ITEMS::getThemePackOfItem(name);
    // The pack name replaces any number: an item with both a pack and a price shows only the pack.
    if (theme != GameTheme::THEME_NONE) {
        VUU::addLabel(badge, packText(theme), Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(0.85f, 0.85f), 1);
        return;
    }
    const int victory = ITEMS::getTournamentVictoryRequirements(mKind, id);
    const int finish = ITEMS::getTournamentFinishRequirements(mKind, id);
    // A victory requirement hides a finish requirement, and either hides the price. With price
    // 500, victory 3 and finish 10 the badge shows 3 with the first cup picture; with victory 0 it
    // shows 10 with the other one.
    int number = price;
    const char* iconFile = "ui/coin.png";
    if (victory > 0) {
        number = victory;
        iconFile = "ui/pokaali_256.png";
    } else if (finish > 0) {
        number = finish;
        iconFile = "ui/pokaali_256harmaa.png";
    }
    engine::Label* label =
        VUU::addLabel(badge, std::to_string(number), Vec2(0.37f, 0.5f), Vec2(0.5f, 0.5f), Size(0.75f, 0.75f), 1);
    if (!label) return;
    OmbraTools::addStrokeToLabel(label, 1.5f);
    if (Sprite* icon = VUU::addSprite(badge, iconFile, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(0.5f, 0.75f), 1))
        VUU::relayoutSibling(label, icon, VortLayoutSibling(Vec2(1.f, 0.5f), Vec2(0.f, 0.44f)));
}

void CustomizeItemsDialog::addPresetCharacter(int position, VortButton* button) {
    engine::log("addPresetCharacter itemIndex: %d", position);
    engine::Node* look = button->getBgNode();
    if (!look) return;
    // The id is a costume number here, and the two costume kinds number theirs in separate tables.
    const CostumeIDs costume = mKind == ITEMTYPE_PRESET_CHARACTERS ? ITEMS::getPresetCostume(position)
                                                                  : ITEMS::getPresidentCostume(position);
    engine::Node* holder = VUU::addNode(look, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(0.9f, 0.9f), 1);
    auto character = std::make_unique<PlayerCostume>();
    const Size area = holder->getContentSize();
    // The character is optional: when init returns null the cell still gets its badge below.
    if (engine::SkeletonNode* skeleton =
            character->init(holder, costume, Vec2(0.5f * area.width, 0.16f * area.height), RATEY * 0.12f)) {
        skeleton->scheduleUpdateWithPriority(-1);
        skeleton->setAnimation(0, "idlefront", true);
        skeleton->setTimeScale(0.7f);
        skeleton->updateAnimation(0.01f);
    }
    // mCostumes owns the character for the life of the dialog and lets update_OverrideThis reach
    // it; the local pointer is empty afterwards.
    mCostumes.push_back(std::move(character));

    // What the costume's parts still need.
    std::set<int> packs;
    int coins = 0;
    bool anyLocked = false;
    const std::pair<int, int> parts[] = {{ITEMTYPE_BODIES, costume.body},
                                         {ITEMTYPE_HAIRS, costume.hair},
                                         {ITEMTYPE_HATS, costume.hat},
                                         {ITEMTYPE_HEADS, costume.head}};
    for (const auto& [kind, id] : parts) {
        int price = 0;
        if (!ITEMS::isItemLocked(kind, id, price)) continue;
        // Parts are unlocked here under the same rule as single items, so a costume may need less
        // than its parts' lock states suggested a moment before.
        if (requirementsMet(kind, id)) {
            ITEMS::setItemLocked(kind, id, false);
            continue;
        }
        anyLocked = true;
        const int theme = ITEMS::getThemePackOfItem(kind, id);
        // A part from a pack adds the pack and not its price. With the body and hat from one pack,
        // hair for 200 and a head for 300, the badge reads the pack's name followed by + 500. A
        // negative price counts as 0.
        if (theme != GameTheme::THEME_NONE) packs.insert(theme);
        else coins += std::max(price, 0);
    }
    engine::Node* badge = addBadgeNode(button, false);
    if (!badge) return;
    if (!packs.empty()) {
        auto it = packs.begin();
        const int first = *it;
        std::string text = packText(first);
        // At most two packs are named, on separate lines. The prefix is added when that is not the
        // whole requirement or when coins come on top, that is for three or more packs or for two
        // packs plus coins.
        if (packs.size() > 1) {
            if (coins > 0 || packs.size() > 2) text = "ERR_" + text;
            text += "\n" + packText(*std::next(it));
        }
        if (coins > 0) {
            // Breaks the name at its first blank to make room for the sum. This has to happen
            // before the sum is appended, because that text brings blanks of its own.
            if (first == GameTheme::THEME_XMAS) {
                const size_t blank = text.find(' ');
                if (blank != std::string::npos) text[blank] = '\n';
            }
            text += " + " + std::to_string(coins);
            engine::Label* label =
                VUU::addLabel(badge, text, Vec2(0.45f, 0.5f), Vec2(0.5f, 0.5f), Size(0.85f, 0.85f), 10);
            Sprite* coin = VUU::addSprite(badge, "ui/coin.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(0.5f, 0.45f), 10);
            if (label && coin) VUU::relayoutSibling(label, coin, VortLayoutSibling(Vec2(1.f, 0.25f), Vec2(0.f, 0.44f)));
        } else {
            VUU::addLabel(badge, text, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(0.85f, 0.85f), 10);
        }
    } else if (coins > 0) {
        engine::Label* label =
            VUU::addLabel(badge, std::to_string(coins), Vec2(0.37f, 0.5f), Vec2(0.5f, 0.5f), Size(0.75f, 0.75f), 10);
        OmbraTools::addStrokeToLabel(label, 1.5f);
        Sprite* coin = VUU::addSprite(badge, "ui/coin.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(0.5f, 0.75f), 2);
        if (label && coin) VUU::relayoutSibling(label, coin, VortLayoutSibling(Vec2(1.f, 0.5f), Vec2(0.f, 0.44f)));
    }
    // The background waits until the parts have been checked, so a costume with nothing locked
    // keeps an empty, invisible badge node.
    if (anyLocked) {
        if (Sprite* bg = VUU::addSpriteStreched(badge, "bg/scroll_bg.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                                Size(1.f, 1.f), 2)) {
            bg->setColor(Color3B(0, 0, 0));
            bg->setOpacity(35);
        }
    }
}

// --- per frame and choosing ---------------------------------------------------------------------

void CustomizeItemsDialog::update_OverrideThis(float dt) {
    // The characters are not advanced by anything else in this class, so a costume missing from
    // mCostumes would miss its update.
    for (const auto& costume : mCostumes) costume->update(dt);
}

void CustomizeItemsDialog::refuse() {
    // Gives feedback only: no selection changes here, and the caller returns without closing.
    Audio::playSound(SOUND_CURSE);
    VU::throbbingAnimOnce(getContentLayer(), 1.f, 1.15f, 0.1f);
}

bool CustomizeItemsDialog::chooseWithScreen(int id) {
    // mScreen must not be null; vortButtonPressed checks it before choosing this path.
    CustomizeDialogVariables* s = mScreen->getVariables();
    // Only locked prize items are refused. Other locked items may be tried on the preview, and
    // recalculateLockedItems below is told about the change.
    if (mKind < ITEMTYPE_ITEMS_AMOUNT && ITEMS::isPrizeItem(mKind, id) && ITEMS::isItemLocked(mKind, id)) return false;
    switch (mKind) {
        case ITEMTYPE_HATS: L::setHat(id, false, s); break;
        case ITEMTYPE_TAUNTS: L::setTaunt(id, false, s); break;
        case ITEMTYPE_GREETINGS: L::setGreeting(id, s); break;
        case ITEMTYPE_HAIRS:
            L::setHair(id, false, s);
            // The hat is put on again because setHat works out its fit from the current hair and
            // face; without this it would keep the fit of the old hair.
            L::setHat(s->selection[ITEMTYPE_HATS], false, s);
            break;
        case ITEMTYPE_HEADS: L::setHead(id, false, s); break;
        case ITEMTYPE_BODIES: L::setBody(id, false, s); break;
        case ITEMTYPE_BOMBS: L::setBomb(id, s, true); break;
        case ITEMTYPE_ACCESSORIES: L::setAccessory(id, s, true); break;
        case ITEMTYPE_FLAGS:
            // Unlike the other kinds, a flag becomes the player's active one at once, even when a
            // screen is open.
            FLAGS::setActiveFlag(id);
            PlayerData::getInstance()->setProperty(PD::FLAG_CHOSEN_ONCE, 1, true);
            break;
        case ITEMTYPE_PRESET_CHARACTERS:
        case ITEMTYPE_PRESIDENT_CHARACTERS: {
            const CostumeIDs c =
                mKind == ITEMTYPE_PRESET_CHARACTERS ? ITEMS::getPresetCostume(id) : ITEMS::getPresidentCostume(id);
            s->selection[ITEMTYPE_HATS] = c.hat;
            s->selection[ITEMTYPE_HEADS] = c.head;
            s->selection[ITEMTYPE_HAIRS] = c.hair;
            s->selection[ITEMTYPE_BODIES] = c.body;
            // Colours are written before the setters run, because the pieces are tinted from these
            // fields when they are created.
            for (int slot = 0; slot < 3; ++slot) {
                s->accessorySelection[slot] = c.accessory[slot];
                s->accessoryColors[slot] = c.accessoryColor[slot];
            }
            // The darkness goes back to 0.5 and the change is flagged only for a real difference:
            // with the same hair colour, 0.505 is within the tolerance of 0.01 and stays, while
            // 0.6 is reset.
            if (c.hairColor != s->hairColor || std::fabs(s->hairDarkness - 0.5f) > 0.01f) {
                s->hairColor = c.hairColor;
                s->hairDarkness = 0.5f;
                s->colourChanged = true;
            }
            // The order works because setBody is last of the four: it puts head, hair and hat on
            // again from the stored gear, so the hat is finally fitted to the new face as well.
            // The accessories then go onto the finished faces.
            L::setHair(c.hair, false, s);
            L::setHat(c.hat, false, s);
            L::setHead(c.head, false, s);
            L::setBody(c.body, false, s);
            for (int slot = 0; slot < 3; ++slot) L::setAccessory(c.accessory[slot], s, false);
            break;
        }
        default: engine::log("unknown itemtype in customizeitems"); return true;
    }
    // The range test protects the array index. The recalculation follows so that it runs with the
    // new selection in place.
    if (mKind >= 0 && mKind < ITEMTYPE_ITEMS_AMOUNT) s->selection[mKind] = id;
    mScreen->recalculateLockedItems();
    return true;
}

bool CustomizeItemsDialog::chooseWithoutScreen(int id) {
    // Without a preview there is nothing to try on, so a lock of any sort is a refusal, and the
    // choice takes effect immediately.
    if (ITEMS::isItemLocked(mKind, id)) return false;
    ITEMS::setActiveItem(mKind, id);
    if (mKind == ITEMTYPE_FLAGS) PlayerData::getInstance()->setProperty(PD::FLAG_CHOSEN_ONCE, 1, true);
    return true;
}

void CustomizeItemsDialog::vortButtonPressed(int id) {
    if (mKind == ITEMTYPE_FLAGS) FLAGS::clearUnusedFlagsFromMemory();
    const bool accepted = mScreen ? chooseWithScreen(id) : chooseWithoutScreen(id);
    // Returning here is what keeps the grid open after a refusal; closeScreen is reached only by
    // an accepted choice.
    if (!accepted) {
        refuse();
        return;
    }
    closeScreen();
}
