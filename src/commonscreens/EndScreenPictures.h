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

// Loads lobbyPictures()[*next] into the texture cache and moves *next on;
// false once every picture is loaded. A process that draws nothing reads
// no pixels for them (the texture cache reads a picture's pixels at load
// only once something was drawn), so it does nothing there.
bool readNext(size_t* next);

}  // namespace EndScreenPictures
