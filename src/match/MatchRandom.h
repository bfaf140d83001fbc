// The random draws the match core needs beyond whole numbers. All of them
// take their draws from the one process-wide generator (lrand48), with the
// same formulas as the shared random service, so seeding that generator
// fixes every result.
#pragma once

namespace MatchRandom {
// low + draw mod (high - low + 1); low when high <= low (no draw).
int randomInt(int low, int high);
// low + draw / (2^31 / (high - low)).
float randomFloat(float low, float high);
// true when the draw is below 2^30 - 1.
bool randomBool();
// true when randomFloat(0, 1) is below the probability.
bool randomBool(float probability);
// -1 when randomBool() is true, else +1.
int randomDirection();
}  // namespace MatchRandom
