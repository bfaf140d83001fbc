// The one-byte type of the realtime layer: operation, event and parameter
// codes, well-known property keys and byte values.
#pragma once

typedef unsigned char nByte;

namespace ExitGames {
namespace Common {
using ::nByte;
}
}  // namespace ExitGames
