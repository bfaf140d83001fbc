/* A host's sound output: C functions a host that can make sound gives the
 * library, so that the library plays through it without linking the host's
 * audio code (the desktop's window mode plays through SDL2_mixer).
 *
 * arena_setAudioOutput(output) hands the functions to the engine's audio
 * player, which keeps recording every call as before and also passes it on:
 * paths are full paths of files that exist; an effect's handle is what the
 * output answered to playEffect (-1 when it could not start). A null output
 * (or one with a null playEffect) switches passing on off. The table is
 * copied; ctx is given back to every function. Every function may be null
 * except playEffect.
 */
#ifndef ARENA_AUDIO_OUTPUT_H
#define ARENA_AUDIO_OUTPUT_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ArenaAudioOutput {
    void* ctx;
    int (*playEffect)(void* ctx, const char* fullPath, int loop, float pitch, float pan, float gain);
    void (*stopEffect)(void* ctx, int handle);
    void (*pauseAllEffects)(void* ctx);
    void (*resumeAllEffects)(void* ctx);
    void (*stopAllEffects)(void* ctx);
    void (*preloadEffect)(void* ctx, const char* fullPath);
    void (*unloadEffect)(void* ctx, const char* fullPath);
    void (*playMusic)(void* ctx, const char* fullPath, int loop);
    void (*stopMusic)(void* ctx);
    void (*pauseMusic)(void* ctx);
    void (*resumeMusic)(void* ctx);
} ArenaAudioOutput;

void arena_setAudioOutput(const ArenaAudioOutput* output);

#ifdef __cplusplus
}
#endif

#endif
