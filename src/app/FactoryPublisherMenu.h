// The wiring of the edition's reward state: the start-up sync asks the
// sign-in holder and the gift records for their server state.
#pragma once

namespace app {

void wirePublisherMenuServices();

}  // namespace app
