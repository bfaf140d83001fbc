/* The wardrobe as the run's screen: the desktop host's --play wardrobe asks
 * for it before the first renderer init; the game then boots through the
 * account screen to the main menu and presses its wardrobe button, as a
 * person would. */
#ifndef ARENA_WARDROBE_H
#define ARENA_WARDROBE_H

#ifdef __cplusplus
extern "C" {
#endif

/* Call before the first renderer init; answers 1. */
int arena_openWardrobeAtStart(void);
/* 1 once the customisation screen stands open on top, else 0. */
int arena_wardrobeOpen(void);

#ifdef __cplusplus
}
#endif

#endif
