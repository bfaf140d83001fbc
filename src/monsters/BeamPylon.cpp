#include "monsters/BeamPylon.h"

#include "match/GameModel.h"

void BeamPylon::updateAllBeamPylonsInMultiplayer(GameModel* model, float dt) {}

void BeamPylon::initBeamPylonsInMultiplayer(GameModel* model) {
    if (model) model->setPylonsInited_in_MP_HAX(true);
}
