/* The entry points through which the host's service classes answer the
 * game: page loads, text input and localised texts on the host's common
 * class, and the callbacks of the social, cloud-save, offer-wall, ad and
 * multiplayer services (BridgeEntry.cpp).
 *
 * Java side (static native methods), and the plain C function each calls:
 *
 *   com.quillmoor.common.Common
 *     htmlPageReceived(String text, int id)       arena_htmlPageReceived
 *     failedToGetHtmlPage(int id)                 arena_failedToGetHtmlPage
 *     inputChanged(boolean ok, String text)       arena_inputChanged
 *     String getString(String key)                arena_getString
 *   com.quillmoor.common.VortFacebook
 *     actionComplete(int action)                  arena_facebookActionComplete(action, 0)
 *     actionCompleteWithUserdataNATIVE(int action, int userData)
 *                                                 arena_facebookActionComplete
 *   com.quillmoor.common.savegame.CloudSaveGame
 *     savedGameStatusChangeNATIVE(int status)     arena_savedGameStatusChanged
 *     savedGameTimeChangedNATIVE(int status)      arena_savedGameTimeChanged
 *   com.quillmoor.common.VortTapJoy
 *     getCurrentPointsReceived(String currency, int amount)
 *                                                 arena_tapjoyPointsReceived
 *     getCurrentPointsFailed(String), spendPointsSucceeded(),
 *     spendPointsFailed(String)                   nothing
 *   com.quillmoor.common.VortAdsOriginal
 *     adDataAcquired(int id, String url, byte[] picture, int length)
 *                                                 arena_vortAdsDataAcquired
 *     doNotShowAds()                              arena_vortAdsDoNotShow
 *   com.quillmoor.common.VortAds2
 *     adDataAcquired(int id, String url, byte[] picture, int length)
 *                                                 arena_vortAds2DataAcquired
 *     showAdWithId(int id)                        arena_vortAds2ShowAdWithId
 *     clearCurrentlyVisibleAdList()               arena_vortAds2ClearVisible
 *     boolean isAdWithIdAlreadyDownloaded(int id) arena_vortAds2IsAdWithIdAlreadyDownloaded
 *   com.ombra.qvn.sdk.OmbraNativeCode (the publisher SDK)
 *     invokeCommandToC(String command, String argument)
 *                                                 arena_ombraCommandToC
 *   com.tiskel.androidSdk.core.TiskelAndroid (a channel SDK)
 *     nativeMessage(int type, String text)        arena_platformMessage
 *   com.quillmoor.common.AdModule and
 *   com.quillmoor.common.multiplayer.MultiplayerHandler: their callbacks
 *     exist and do nothing in this edition.
 *
 * Strings travel as UTF-8 (a Java string is converted from its UTF-16
 * characters; unpaired surrogates become U+FFFD); a null string is empty
 * text (the offer wall's null currency also logs an assertion). Picture
 * bytes: at most `length` bytes, and never more than the array holds; a
 * negative length passes none.
 *
 * Threads: the answers may arrive on any host thread. Each entry only posts
 * its answer to the host callback queue; it is stored on the main thread at
 * the end of the next frame's update, and the per-frame updates that deliver
 * answers (page loads, text input) hand it on in the frame after that.
 * arena_getString and arena_vortAds2IsAdWithIdAlreadyDownloaded answer at
 * once and must be called on the main (render) thread.
 */
#ifndef ARENA_BRIDGES_H
#define ARENA_BRIDGES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void arena_htmlPageReceived(const char* text, int id);
void arena_failedToGetHtmlPage(int id);
void arena_inputChanged(int ok, const char* text);
/* The localised text of key copied into text (size bytes with the final 0,
 * cut at a character boundary when longer); answers its full length in
 * bytes. */
int arena_getString(const char* key, char* text, int size);
void arena_facebookActionComplete(int action, int userData);
void arena_savedGameStatusChanged(int status);
void arena_savedGameTimeChanged(int status);
void arena_tapjoyPointsReceived(const char* currency, int amount);
void arena_vortAdsDataAcquired(int id, const char* url, const uint8_t* picture, int length);
void arena_vortAdsDoNotShow(void);
void arena_vortAds2DataAcquired(int id, const char* url, const uint8_t* picture, int length);
void arena_vortAds2ShowAdWithId(int id);
void arena_vortAds2ClearVisible(void);
int arena_vortAds2IsAdWithIdAlreadyDownloaded(int id);
/* One command of the publisher SDK (OmbraJniCall's incoming table). */
void arena_ombraCommandToC(const char* command, const char* argument);
/* A channel SDK's reply (PlatformMessage). */
void arena_platformMessage(int type, const char* text);

/* ---- desktop (DesktopEntry.cpp) -------------------------------------- */

/* With the desktop host installed: whether the desktop program answers the
 * game's text-input requests (it does from its window's keyboard). Off by
 * default: the requests then fail at once. */
void arena_desktopEnableTextInput(int on);
/* A text-input request of the game not yet taken: its title and initial
 * text (cut to the buffers' sizes with the final 0) and maximum length in
 * characters (0 = none), and 1; 0 when none waits. Answer it with
 * arena_inputChanged. */
int arena_desktopTakeTextRequest(char* title, int titleSize, char* initial, int initialSize, int* maxLength);
/* With the desktop host installed: the publisher SDK logs in as the formal
 * account of this name (null or empty: the local guest account). */
void arena_desktopSetAccount(const char* name);
/* The game's services run on this machine (the in-process game server, or
 * one on a loopback address): the network they need counts as there. */
void arena_desktopServicesAreLocal(int local);
/* Between two frames of a run stepped faster than the wall clock: lets the
 * HTTP requests in flight finish (at most `seconds` of wall time) so that
 * their replies come with the next frames; answers how many still run. */
int arena_desktopFinishTransfers(double seconds);
/* An in-process service for the game's HTTP requests (the desktop's local
 * game server): the game's requests to URLs beginning with `prefix` (an
 * http URL of scheme, host and a path ending with '/') are answered by
 * `service` on the game's thread, between two frames or at a frame's poll,
 * instead of over the network; the reply arrives by the same rules as one
 * from the network. The service is called with the method ("GET",
 * "POST", ...), the target (the URL after the prefix: path and query, still
 * encoded), the body and its size; it answers by calling `reply` once, with
 * the status, the content type and the body, before it returns (no call: an
 * empty 500). A null service removes the prefix's. 1 when taken, 0 for a
 * prefix of another form. */
typedef void (*arena_local_reply_fn)(void* replyContext, int status, const char* contentType, const char* body,
                                     size_t bodySize);
typedef void (*arena_local_service_fn)(void* context, const char* method, const char* target, const char* body,
                                       size_t bodySize, arena_local_reply_fn reply, void* replyContext);
int arena_desktopServeLocally(const char* prefix, arena_local_service_fn service, void* context);
/* The path of the last picture the game shared (copied like above); its
 * length, 0 when nothing was shared. */
int arena_desktopLastSharedPicture(char* path, int size);
/* The publisher's settings (res/config/publisher.json, by dotted member
 * name such as "gameServer.default"): read one (copied like above; its
 * length; the name "file" answers the configuration file's path), or
 * replace one for this run (before the first init). The desktop points the
 * service addresses at the game server it started. */
int arena_publisherSetting(const char* name, char* value, int size);
void arena_setPublisherSetting(const char* name, const char* value);
/* The writable folder (the profile), copied like above; its length. */
int arena_desktopWritablePath(char* path, int size);

#ifdef __cplusplus
}
#endif

#endif
