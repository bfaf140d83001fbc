// What the desktop's campaign autopilot does on the level screens after the
// level is decided: it gives a lost level up at the continue offer, opens
// the middle reward box when one is offered, and reports what the results
// screen paid.
#pragma once

#include <string>

namespace levelscreens {

// One frame after the level was decided. True once the results are open and
// have nothing more to do (no box offered, or the box opened a while ago).
bool stepAfterLevelEnd();
// The results' lines of the run's report ("paid: ..."); empty without
// results.
std::string resultsReport();

}  // namespace levelscreens
