/* The boot of the game on the desktop: what the desktop host asks of the
 * game library while it boots to the main menu. Exported from the game
 * library beside the entry points of arena_entry.h. */
#ifndef ARENA_BOOT_H
#define ARENA_BOOT_H

#ifdef __cplusplus
extern "C" {
#endif

/* The account screen is gone through as a person would when nobody is
 * there to do it (a headless boot): the login button it shows is pressed,
 * then the name panel's OK with the proposed name, and the in-game account
 * dialog the main menu offers a guest is closed. Call before the first
 * renderer init; answers 1. */
int arena_startAccountAutopilot(void);
/* The class name of the topmost screen ("OmbraMainMenu", "OnlineAccount",
 * ...) copied into text (size bytes with the final 0, cut when longer);
 * answers its full length, 0 when no screen is on the scene. */
int arena_topScreenName(char* text, int size);
/* The chain of open screens from the topmost to the deepest, their class
 * names joined by " > " ("OmbraMainMenu > OmbraGuide"), copied as
 * arena_topScreenName copies. */
int arena_screenChain(char* text, int size);
/* 1 when the edition's main menu is the topmost screen and nothing is open
 * over it, else 0. */
int arena_mainMenuSettled(void);
/* The tour of the whole game from the main menu (app/TourAutopilot.h):
 * started with the boot (it includes the account screen's presses), it
 * saves a picture of every screen in folder as NN-name.png and asks the
 * host to end when it is over. Answers 1. */
int arena_startTour(const char* folder);
/* 1 while the tour wants its frames paced to the wall clock (the boot, the
 * online stops), else 0. */
int arena_tourWantsRealtime(void);
/* The tour's report once it is over (as arena_topScreenName copies); 0
 * before. */
int arena_tourReport(char* text, int size);

#ifdef __cplusplus
}
#endif

#endif
