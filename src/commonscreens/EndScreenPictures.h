// The pictures the end-of-match lobby shows (both of its layouts and the
// next-battle vote panel), and reading them ahead: between a round's end
// and its lobby the board reads one of them per frame, so that the frame
// that opens the lobby does not read them from their files as well.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace EndScreenPictures {

const std::vector<std::string>& lobbyPictures();

// Loads lobbyPictures()[*next] into the texture cache with its pixels and
// moves *next on; false once every picture is loaded. A process that draws
// nothing would read pixels it never needs: there it does nothing.
bool readNext(size_t* next);

}  // namespace EndScreenPictures
