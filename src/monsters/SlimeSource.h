// Slime sources of campaign levels, with the calls the cells make.
#pragma once

class GameModel;
class ModelTile;

class SlimeSource {
public:
    // Whether the slime of the source with this tag (10000 or more) may grow
    // now. No source exists, so none grows.
    static bool shouldSlimeGrow(int linkTag);
    // Resets a source's growth value after a forced growth.
    static void resetSlimeGrowValue(int linkTag);
    // Picks a neighbour for the slime to grow into and turns it into slime
    // when it can; gives that cell (state 6 when it grew, another state when
    // the push failed) or null when there is none. It takes the first floor
    // neighbour without bomb or item, left, right, up, down.
    static ModelTile* tryToGrowSlimeFromTile(GameModel* model, ModelTile* slime);
};
