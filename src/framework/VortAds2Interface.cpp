/*
 * Gives both lifecycle hooks empty bodies, so calling them changes nothing.
 */
#include "framework/VortAds2Interface.h"

void VortAds2Interface::staticPause() {}
void VortAds2Interface::staticResume() {}
