/* Autoplay: the game plays one offline training match (one campaign or
 * quest level) by itself, with this device's player on autopilot, and then
 * asks the host to end the program.
 * The desktop host turns it on from its command line; it is exported from
 * the game library beside the entry points of arena_entry.h.
 *
 * Options (call before the first renderer init):
 *   "play"  "training"  play a training match against three bots instead of
 *                       starting at the account screen
 *           "tutorial"  play the first-match tutorial instead (on a profile
 *                       that has not played yet; no lobby)
 *           "level"     play campaign level "level" (the level-start
 *                       dialog's go, then the level to its end, won or lost)
 *           "quest1", "quest2"
 *                       the same for level "level" of the robot or the
 *                       medieval quest
 *           "campaign"  start on the world map and play the next three
 *                       levels from it, through their results and back to
 *                       the map (the report lists every level played)
 *           "online"    join or create an online quick battle and play its
 *                       warm-up and first real round; the result is that
 *                       round's (the winner's player number is the same on
 *                       every device of the room)
 *   "level" N           the level of those modes: 1 to 300 or 10001 to 10006
 *                       (bonus maps) for "level", 1 to 30 for the quests
 *                       (default 1); refused when out of range for the mode
 *   "cloud" HOST:PORT   online: the realtime cloud server there, over UDP
 *                       (default: the in-process cloud)
 *   "roomsize" N        online: the room's size, 1 to 8 (default 2 with a
 *                       cloud server, 1 in-process)
 *   "shots" PREFIX      save PREFIX-start.png, PREFIX-middle.png and
 *                       PREFIX-end.png (the match just begun, the middle of
 *                       the match, the end screen); empty for none
 *   "seed"  N           seed the random generator with N (decimal) when the
 *                       match screen is made, for a repeatable match
 *   "autopilot" "on"    this device's player is played by the autopilot,
 *               "off"   through the HUD as a thumb would (the default "on");
 *                       "off" leaves the match to a person: the lobby (a
 *                       level's start dialog) waits for a tap on its button
 *                       (or the gamepad's A), the player follows touches,
 *                       the d-pad and A; the end screen still ends the
 *                       program
 * An unknown name or a bad value is refused (0) and changes nothing.
 */
#ifndef ARENA_AUTOPLAY_H
#define ARENA_AUTOPLAY_H

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the option was taken, 0 when refused. */
int arena_setStartOption(const char* name, const char* value);
/* Once the autoplay match has ended: its result as lines of text ("winner:",
 * "match time:", ...; for a level "level:", "result:", "match time:",
 * "objectives:"), copied into text (size bytes with the final 0, cut
 * when longer); answers the full length. 0 (and text untouched) before the
 * end or without autoplay. */
int arena_autoPlayResult(char* text, int size);
/* While a match runs on the match screen (with or without autoplay): the
 * map cell of this device's player, column in *x and row in *y, and 1. 0
 * (and nothing written) when no match runs or the player has no character
 * on the board; null pointers are refused with 0. */
int arena_localPlayerCell(int* x, int* y);
/* Likewise the point of this device's player on the picture, in view
 * pixels from the top-left corner, in *x and *y, and 1; 0 (nothing
 * written) when no match runs or the player has no character. */
int arena_localPlayerPoint(float* x, float* y);

#ifdef __cplusplus
}
#endif

#endif
