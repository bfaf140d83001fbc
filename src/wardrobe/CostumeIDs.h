// One costume: which hat, face, hair, body and accessories a character wears,
// with the hair and accessory tints (darkness already applied). A plain value
// that travels between the profile, the match, the messages and the screens.
#pragma once

#include "engine/Types.h"

struct CostumeIDs {
    int hat = 0;   // 0 = no hat
    int head = 0;  // face
    int hair = 0;
    engine::Color3B hairColor{255, 255, 255};
    int body = 0;
    // Accessory worn in slot type 0 (eyes), 1 (glasses) and 2 (face); ids 0, 1
    // and 2 are the empty accessory of each slot.
    int accessory[3] = {0, 1, 2};
    engine::Color3B accessoryColor[3] = {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}};

    bool operator==(const CostumeIDs& o) const {
        for (int i = 0; i < 3; ++i) {
            if (accessory[i] != o.accessory[i] || accessoryColor[i] != o.accessoryColor[i]) return false;
        }
        return hat == o.hat && head == o.head && hair == o.hair && hairColor == o.hairColor && body == o.body;
    }
    bool operator!=(const CostumeIDs& o) const { return !(*this == o); }
};
