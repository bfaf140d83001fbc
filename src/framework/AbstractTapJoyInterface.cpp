#include "framework/AbstractTapJoyInterface.h"

AbstractTapJoyInterface* AbstractTapJoyInterface::getTapjoyInterface() { return nullptr; }
void AbstractTapJoyInterface::staticPause() {}
void AbstractTapJoyInterface::staticResume() {}
