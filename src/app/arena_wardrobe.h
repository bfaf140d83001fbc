/* The wardrobe as the first screen: the desktop host's --play wardrobe asks
 * for it before the first renderer init, and the game then goes from the
 * logo straight to the customisation screen, opened over the main menu as
 * the menu's wardrobe button would open it. */
#ifndef ARENA_WARDROBE_H
#define ARENA_WARDROBE_H

#ifdef __cplusplus
extern "C" {
#endif

/* Call before the first renderer init; answers 1. */
int arena_openWardrobeAtStart(void);

#ifdef __cplusplus
}
#endif

#endif
