// The reset of the player's local data when the account on the device
// changes.
#pragma once

namespace OmbraTools {

// In order: with `deleteStore` the stored-settings file is deleted and the
// store starts empty in memory too (so nothing of the old account is written
// back; the uploads still on their way to the game server are kept), the
// profile reads its properties again and the stored date becomes "0"; then,
// in both forms, every bomb skin, body, hat, face and hair is locked and
// bomb 0, hat 0, hairs 0 and 1 and bodies 0 and 1 unlocked again, every
// greeting but 0, 1 and 25 to 29, every accessory from 3 on and every taunt
// but 1 are locked, the five gem slots are emptied with only slot 4 open,
// the campaign rewards (1, 0), (1, 1) and (2..6, 0) are marked not taken, the
// gem video count becomes 1 and the activity record is emptied.
void PlayerDateClean(bool deleteStore);

}  // namespace OmbraTools
