// The picture names the board view draws cells with.
#include <cstdio>
#include <string>

#include "engine/Log.h"
#include "match/GameDefinitions.h"
#include "framework/RandomEngine.h"
#include "match/ModelTile.h"

// Switches tileSet between TILES_NEW and TILES_OLD and decides many of the fixed names in
// getTileTexture and getLavaEdgesTex. It is read on each call, so a change affects names asked for
// afterwards, not names already handed out.
bool ModelTile::USE_NEW_TILES = true;

namespace {

// The pictures of one theme. A name may hold one %d, which withVariant replaces with a variant
// number.
struct TileSet {
    const char* floor;
    const char* brick;
    const char* wall;
};

// Indexed by theme minus 1: theme 1 is the first row and theme 16 the last. Only brick names hold
// a %d here.
const TileSet TILES_NEW[16] = {
    {"newtiles/original/floor.png", "newtiles/original/brick.png", "newtiles/original/stonebatch.png"},
    {"newtiles/desert/floor.png", "newtiles/desert/cactuskuutio.png", "newtiles/desert/stonebatch.png"},
    {"newtiles/ice/floor.png", "newtiles/ice/box.png", "newtiles/ice/iceblock.png"},
    {"newtiles/desert/floor.png", "newtiles/jungle/jungle_%d.png", "newtiles/desert/stonebatch.png"},
    {"newtiles/original/floor.png", "newtiles/jungle/jungle_%d.png", "newtiles/original/stonebatch.png"},
    {"newtiles/winter/floor.png", "newtiles/winter/tree.png", "newtiles/winter/ice.png"},
    {"newtiles/halloween/floor.png", "newtiles/halloween/brick_%d.png", "newtiles/halloween/stonebatch.png"},
    {"newtiles/castle/floorwood.png", "newtiles/original/brick.png", "newtiles/original/stonebatch.png"},
    {"newtiles/castle/floorspooky3.png", "newtiles/original/brick.png", "newtiles/original/stonebatch.png"},
    {"newtiles/castle/floorwood.png", "newtiles/castle/greybrick_test.png", "newtiles/original/stonebatch.png"},
    {"newtiles/castle/floorspooky3.png", "newtiles/castle/greybrick_test.png", "newtiles/original/stonebatch.png"},
    {"newtiles/underwater/floor.png", "newtiles/underwater/brick_%d.png", "newtiles/underwater/stone-1.png"},
    {"newtiles/robot/floor.png", "newtiles/robot/plastic_box.png", "newtiles/robot/metalbatch.png"},
    {"newtiles/politician/floor.png", "newtiles/politician/box_%d.png", "newtiles/politician/stone.png"},
    {"newtiles/medieval/floor.png", "newtiles/medieval/tentbatch.png", "newtiles/medieval/stonebatch.png"},
    {"newtiles/xmas2016/floor.png", "newtiles/xmas2016/xmastreebatch.png", "newtiles/xmas2016/stonebatch.png"},
};

// Same order as TILES_NEW, so a theme number fits both tables. Themes 12 to 16 name files of the
// new set, with variant 1 fixed for themes 12 and 14. No name holds a %d, which lets the territory
// branch of getTileTexture return the brick name directly.
const TileSet TILES_OLD[16] = {
    {"tiles/floortile2.jpg", "tiles/brick_fix.png", "tiles/stone_fix2.png"},
    {"tiles/hiekkalattia.png", "tiles/kaktusnew.png", "tiles/aavikko_seina2.png"},
    {"tiles/jaa_pohja.png", "tiles/laatikko2.png", "tiles/jaa_seina.png"},
    {"tiles/aavikko_pohja2.png", "tiles/new_puska.png", "tiles/aavikko_seina2.png"},
    {"tiles/new_pohja.jpg", "tiles/new_puska.png", "tiles/new_seina.png"},
    {"tiles/xmas/lattia_KUUSENKANSSA.jpg", "tiles/xmas/kuusi2.png", "tiles/xmas/wall.png"},
    {"tiles/halloween/pohja.png", "tiles/halloween/puska.png", "tiles/halloween/hautakivi.png"},
    {"tiles/puulattia_tummempi.png", "tiles/brick_fix.png", "tiles/stone_fix2.png"},
    {"tiles/lattiasininen.png", "tiles/brick_fix.png", "tiles/stone_fix2.png"},
    {"tiles/puulattia_tummempi.png", "tiles/brick_grey.png", "tiles/stone_fix2.png"},
    {"tiles/lattiasininen.png", "tiles/brick_grey.png", "tiles/stone_fix2.png"},
    {"newtiles/underwater/floor.png", "newtiles/underwater/brick_1.png", "newtiles/underwater/stone-1.png"},
    {"newtiles/robot/floor.png", "newtiles/robot/plastic_box.png", "newtiles/robot/metalbatch.png"},
    {"newtiles/politician/floor.png", "newtiles/politician/box_1.png", "newtiles/politician/stone.png"},
    {"newtiles/medieval/floor.png", "newtiles/medieval/tentbatch.png", "newtiles/medieval/stonebatch.png"},
    {"newtiles/xmas2016/floor.png", "newtiles/xmas2016/xmastreebatch.png", "newtiles/xmas2016/stonebatch.png"},
};

const char* const TILE_FOLDERS[16] = {
    "newtiles/original/", "newtiles/desert",     "newtiles/ice/",        "newtiles/desert/",
    "newtiles/original/", "newtiles/winter/",    "newtiles/halloween/",  "newtiles/castle/",
    "newtiles/castle/",   "newtiles/castle/",    "newtiles/castle/",     "newtiles/underwater/",
    "newtiles/robot/",    "newtiles/politician/", "newtiles/medieval/",  "",
};

// These two flags limit each error to one report per run, since a board can ask for the same bad
// cell many times. A different bad value that comes later is not reported either.
bool sInvalidThemeReported = false;
bool sInvalidStateReported = false;

// Keeps table lookups with theme - 1 in range: 1 to 16 pass unchanged, and anything else, such as
// 0 or 17, becomes theme 1. A value that was already checked comes back the same, so checking
// twice does no harm.
int checkedTheme(int theme) {
    if (theme >= 1 && theme <= 16) return theme;
    if (!sInvalidThemeReported) {
        sInvalidThemeReported = true;
        sendAnalyticsEvent("error", "invalid_tiletype", std::to_string(theme));
    }
    return 1;
}

const TileSet& tileSet(int theme) { return (ModelTile::USE_NEW_TILES ? TILES_NEW : TILES_OLD)[checkedTheme(theme) - 1]; }

// Any state other than floor and brick gives the wall picture, so device states must be sorted out
// before the call. getTileTexture does this by passing only states 1 to 3 on.
const char* setPicture(const TileSet& set, int state) {
    if (state == TILESTATE_FLOOR) return set.floor;
    if (state == TILESTATE_BRICK) return set.brick;
    return set.wall;
}

// Fills in the number by hand: jungle_%d.png with variant 2 becomes jungle_2.png, the + 2 skipping
// the two characters of %d. A name without %d comes back unchanged and the variant is ignored.
std::string withVariant(const std::string& picture, int variant) {
    const size_t at = picture.find("%d");
    if (at == std::string::npos) return picture;
    return picture.substr(0, at) + std::to_string(variant) + picture.substr(at + 2);
}

// Tags 3, 5, 6 and 7 are simply appended to the base name, so 5 gives vipu_vasen5.png. Tags 2 and
// 4 have a longer suffix, and any tag outside 2 to 7 falls back to the picture without a number.
std::string leverPicture(const char* base, int tag) {
    switch (tag) {
        case 2: return std::string(base) + "2_underwaterfix.png";
        case 3: return std::string(base) + "3.png";
        case 4: return std::string(base) + "4_underwaterfix.png";
        case 5: case 6: case 7: return std::string(base) + std::to_string(tag) + ".png";
        default: return std::string(base) + ".png";
    }
}

}  // namespace

// The variant is drawn even when the picture has no %d, so each call asks RandomEngine for one
// number whatever the theme. Two calls with the same arguments may give different names.
std::string ModelTile::getTileTextureRand(int theme, int state) {
    const int t = checkedTheme(theme);
    const std::string picture = setPicture(tileSet(t), state);
    // The brick of theme 7 gets the upper bound 2 instead of 3. This also holds for the old set,
    // where the name has no %d and the number drops out.
    const int high = (t == 7 && state == TILESTATE_BRICK) ? 2 : 3;
    return withVariant(picture, RandomEngine::randomInt(1, high));
}

// Names the picture for a cell's state. States 1 to 3 come from the theme tables; the higher ones
// have fixed names, where the tag, the theme or the tile set may choose between two looks. Because
// states 1 to 3 can get a random variant, a caller that wants a steady picture must keep the
// returned name instead of asking again.
std::string ModelTile::getTileTexture(int theme, int state, int battleType, int tag) {
    const int t = checkedTheme(theme);
    const bool fresh = USE_NEW_TILES;
    switch (state) {
        case 1: case 2: case 3:
            // In territory battles the floor ignores the theme, and with the old set the wall does
            // too. Bricks still follow the theme in both sets.
            if (battleType == BATTLETYPE_TERRITORY) {
                if (state == 1) return fresh ? "newtiles/reversifloor.png" : "tiles/emptytile6.jpg";
                if (state == 2) return fresh ? getTileTextureRand(t, 2) : TILES_OLD[t - 1].brick;
                return fresh ? getTileTextureRand(t, 3) : "tiles/reverse-stone.png";
            }
            // These two tags replace the theme's wall whatever the theme is, but only with the new
            // set. With the old set the same cell gets its normal wall.
            if (fresh && state == 3 && tag == 80001) return "newtiles/medieval/tornikorkea.png";
            if (fresh && state == 3 && tag == 80002) return "newtiles/medieval/tornimatala.png";
            return getTileTextureRand(t, state);
        case 5: return "tiles/sp/blacksmoker.png";
        case 6:
            // Tested before the tile set, so tags from 10000 up give the black picture in both
            // sets.
            if (tag >= 10000) return "newtiles/sp/slimeblack.png";
            return fresh ? "newtiles/sp/slime.png" : "tiles/sp/slime.png";
        case 7: return "tiles/sp/tynnyri_64_varjo.png";
        case 8: return fresh ? "newtiles/sp/box_undestructible.png" : "tiles/laatikko2_undestructible.png";
        case 9: return "newtiles/underwater/talliceblock_crackling.png";
        case 10: return t == 15 ? "singleplay/merchantchest_gold.png" : "singleplay/merchantchest.png";
        // Only -1 shows the switched-off tile; a tag of 0 already counts as on.
        case 11: return tag == -1 ? "newtiles/robot/beamtile_off.png" : "newtiles/robot/beamtile.png";
        // Negative tags fall on the plain side of this limit too; yellow starts at exactly 100.
        case 12: return tag < 100 ? "tiles/sp/beam_powersource.png" : "tiles/sp/beam_powersource_yellow.png";
        case 13: return t == 13 ? "tiles/sp/laavasininen.png" : "tiles/sp/laava.png";
        // Tags 0 and 1 share the first look and 2 and up take the second. State 15 splits at the
        // same value, so a cell keeps its look when it changes between the two states.
        case 14: return tag > 1 ? "tiles/sp/piikit_alhaalla2.png" : "tiles/sp/piikit_alhaalla.png";
        case 15: return tag > 1 ? "tiles/sp/piikit_ylhaalla2.png" : "tiles/sp/piikit_ylhaalla.png";
        case 16: return t == 13 ? "tiles/sp/doorclosed_metal.png" : "tiles/sp/doorclosed.png";
        case 17: return t == 13 ? "tiles/sp/dooropen_metal.png" : "tiles/sp/dooropen.png";
        // Theme 13 shows here the laava.png that other themes use for state 13, while its own
        // state 13 has a separate picture.
        case 18: return t == 13 ? "tiles/sp/laava.png" : "tiles/sp/monsterportal_node.png";
        case 19: return leverPicture("tiles/sp/vipu_vasen", tag);
        case 20: return leverPicture("tiles/sp/vipu_oikea", tag);
        case 21: return tag == 7 ? "tiles/sp/luukku_kiinni_plate.png" : "tiles/sp/luukku_kiinni.png";
        case 22: return tag == 7 ? "tiles/sp/luukku_auki_plate.png" : "tiles/sp/luukku_auki.png";
        case 23: return "newtiles/water.png";
        case 24:
            if (t == 13) return "newtiles/sp/pressure_btn_pressed_robot.png";
            return tag == 7 ? "newtiles/sp/pressure_btn_pressed_trapdoor.png" : "newtiles/sp/pressure_btn_pressed.png";
        case 25:
            // The theme is tested before the tag, so theme 13 has its own pair of pictures here,
            // whereas in state 24 it has one picture for all tags.
            if (t == 13)
                return tag == 7 ? "newtiles/sp/pressure_btn_notpressed_trapdoor_robot.png"
                                : "newtiles/sp/pressure_btn_notpressed_robot.png";
            return tag == 7 ? "newtiles/sp/pressure_btn_notpressed_trapdoor.png" : "newtiles/sp/pressure_btn_notpressed.png";
        case 26: return "newtiles/karttirasia.png";
        // A known state without a picture: it asserts and reports on each call, unlike the unknown
        // states below. Both still return the error tile, so the caller has a file name to draw.
        case 4:
            ENGINE_ASSERT(false, "Unknown tiletype for texture");
            sendAnalyticsEvent("error", "no_tiletex_found",
                               std::to_string(t) + "_" + std::to_string(state) + "_" + std::to_string(battleType));
            return "newtiles/errortile.png";
        default:
            if (!sInvalidStateReported) {
                sInvalidStateReported = true;
                sendAnalyticsEvent("error", "invalid_tilestate", std::to_string(state));
            }
            return "newtiles/errortile.png";
    }
}

// The theme is not passed through checkedTheme. Themes 5, 14 and 16 and numbers out of range have
// no case and end in the default branch. The variant matters only for themes 2 and 4 with the new
// set.
std::string ModelTile::getLavaEdgesTex(int theme, int variant) {
    const bool fresh = USE_NEW_TILES;
    switch (theme) {
        case 1: case 15: return fresh ? "newtiles/sp/laavareuna.png" : "tiles/sp/laavareuna.png";
        case 9: case 11:
            return fresh ? "newtiles/sp/laavareuna_linnasininen.png" : "tiles/sp/laavareuna_linnasininen.png";
        case 2: case 4:
            if (!fresh) return "tiles/sp/laavareuna_aavikko.png";
            return variant == 1 ? "newtiles/sp/laavareuna_aavikko_vaalea.png" : "newtiles/sp/laavareuna_aavikko.png";
        case 8: case 10: return fresh ? "newtiles/sp/laavareuna_puu.png" : "tiles/sp/laavareuna_puu.png";
        case 3: return fresh ? "newtiles/sp/laavareuna_ice.png" : "tiles/sp/laavareuna_ice.png";
        // With the old set theme 6 borrows the edge of theme 3.
        case 6: return fresh ? "newtiles/sp/laavareuna_winter.png" : "tiles/sp/laavareuna_ice.png";
        case 7: return fresh ? "newtiles/sp/laavareuna_halloween.png" : "tiles/sp/laavareuna_halloween.png";
        case 12: return "newtiles/sp/laavareuna_underwater.png";
        case 13: return "tiles/sp/laavareuna_metal.png";
        default:
            engine::log("NO LAVATILE FOR THIS TILETYPE! using grass-lava, is this ok?");
            // Goes one level deep at most, because theme 1 has its own case above.
            return getLavaEdgesTex(1, variant);
    }
}

// Only compares the theme and never indexes with it, so an out-of-range number simply gets the
// medieval edge.
std::string ModelTile::getWaterEdgeForTileType(int theme) {
    return (theme == 6 || theme == 16) ? "newtiles/xmas2016/wateredgebatch.png" : "newtiles/medieval/wateredgebatch.png";
}

// Variants 0, 1 and 2 become file numbers 1, 2 and 3, and any other variant becomes 1. For
// example, theme 15 with variant 2 and upright set gives newtiles/medieval/fence_up3.png.
std::string ModelTile::getFenceSprite(int theme, int variant, bool upright) {
    const int n = (variant < 0 || variant > 2) ? 1 : variant + 1;
    return std::string(theme == 15 ? "newtiles/medieval/" : "newtiles/original/") + (upright ? "fence_up" : "fence_side") +
           std::to_string(n) + ".png";
}

// The wall entry doubles as the theme's batch file. It skips withVariant, so wall names must stay
// free of %d.
std::string ModelTile::getSpriteBatchFile(int theme) { return tileSet(theme).wall; }

// An invalid theme gets the folder of theme 1. The tile set switch has no influence here.
std::string ModelTile::getTileFolder(int theme) { return TILE_FOLDERS[checkedTheme(theme) - 1]; }
