// The publisher services' hooks that the account screens answer: the busy
// overlay around the services' own waits and the local data reset.
#pragma once

namespace app {

void wireAccountServices();

}  // namespace app
