// C++ side of the entry points: the seams the rest of the game and the tests
// plug into.
#pragma once

#include <functional>

namespace engine {
class Application;
}

namespace entry {

// Creates the application delegate on the first renderer init. The default
// creates an AppDelegate; null restores it.
void setApplicationFactory(std::function<engine::Application*()> factory);

// The application the first init created (null before it).
engine::Application* application();

// Test support: deletes the application, forgets the frame count and
// restores the default factory, so that the next init is a
// first one again.
void resetForTests();

}  // namespace entry
