// A slime source: a cell (state 5) that grows slime into the empty floor
// around it every 7 to 10 s. Each source has its own link tag (10000 and up);
// the slime it grows carries the tag on, and slime grows from slime cells
// the same way. A source boxed in by blocks asks its slime to grow in its
// place: its tag joins the pending grow requests, which the slime cells of
// that tag answer (ModelTile::updateTile).
#pragma once

#include <set>
#include <vector>

#include "monsters/ItemController.h"

class SlimeSource : public ItemController {
public:
    // The tag the next source takes; the first is 10000.
    static constexpr int FIRST_SLIME_TAG = 10000;

    // Takes the next slime tag; forgets every pending grow request.
    SlimeSource();

    // The cell takes the source's tag; in worlds above 4 the first growth
    // comes sooner.
    void init(GameModel* model, ModelTile* cell) override;
    void update_OverrideThis(float dt) override;

    int getSlimeTag() const { return mSlimeTag; }
    float getNextGrowthTime() const { return mNextGrowthTime; }

    // A source with this tag found no free neighbour: its slime should grow
    // for it.
    static bool shouldSlimeGrow(int linkTag);
    // The request of that tag is answered.
    static void resetSlimeGrowValue(int linkTag);
    // Pushes slime from `from` into the target (the rules object moves or
    // hurts what stands there); when that works the target becomes slime
    // grown from `from`, with its tag. Gives whether the push worked.
    static bool insertSlimeTo(GameModel* model, ModelTile* target, ModelTile* from);
    // Picks a random empty floor neighbour of the slime cell (no bomb, no
    // fence against the growth) and pushes slime there; gives that cell
    // whether or not the push worked, or null when there is none.
    static ModelTile* tryToGrowSlimeFromTile(GameModel* model, ModelTile* slime);

    // Test support: tags start at 10000 again and no request is pending.
    static void resetSharedStateForTests();

private:
    static ModelTile* pickGrowthTarget(GameModel* model, ModelTile* from, std::vector<ModelTile*>& scratch);

    float mNextGrowthTime;
    float mGrowthMultiplier = 1.f;
    std::vector<ModelTile*> mCandidates;
    int mSlimeTag;

    static int currentSlimeTag;
    static std::set<int> sPendingGrowRequests;
};
