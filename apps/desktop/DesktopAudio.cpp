/*
 * Turns the game library's audio calls into SDL_mixer calls. open() brings up the audio subsystem,
 * then the device, then the shared gMixer state, and passes the library a table of the functions
 * above it. Those functions take no context of their own: they all work on SDL_mixer's global
 * state or gMixer, which they use unchecked, so they may run only between open() and close().
 * Sounds are cached by path until unloaded, while music is one stream replaced at each start.
 */
#include "DesktopAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace desktop {

namespace {

constexpr int kChannels = 32;

// What SDL_mixer holds for the game. Handles are channel + kChannels *
// generation, so a handle of an effect that has ended never stops the next
// effect on its channel.
struct Mixer {
    std::map<std::string, Mix_Chunk*> chunks;
    Mix_Music* music = nullptr;
    int generation[kChannels] = {};
};

Mixer* gMixer = nullptr;

Mix_Chunk* chunkFor(const char* path) {
    auto it = gMixer->chunks.find(path);
    if (it != gMixer->chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path);
    if (!chunk) std::fprintf(stderr, "desktop: cannot load sound %s: %s\n", path, Mix_GetError());
    // The null entry keeps later plays of a bad path from reading the disk and printing again,
    // until unload() drops it.
    gMixer->chunks[path] = chunk;  // a failure is remembered too
    return chunk;
}

int playEffect(void*, const char* path, int loop, float /*pitch*/, float pan, float gain) {
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return -1;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return -1;
    // A NaN or infinite gain plays at full volume, and a pan like that plays centred. A gain of
    // 0.5 becomes volume 64 of 128.
    const float g = std::isfinite(gain) ? std::clamp(gain, 0.f, 1.f) : 1.f;
    Mix_Volume(channel, static_cast<int>(std::lround(g * MIX_MAX_VOLUME)));
    const float p = std::isfinite(pan) ? std::clamp(pan, -1.f, 1.f) : 0.f;
    // The two sides add up to about 254: pan 0 gives 127 and 127, pan 1 gives 0 and 254.
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(127.f * (1.f - p))),
                   static_cast<Uint8>(std::lround(127.f * (1.f + p))));
    // Third play on channel 5: 5 + 32 * 3 = 101, which stopEffect() splits into 101 % 32 = 5 and
    // 101 / 32 = 3. The 16-bit mask keeps the handle positive and within an int; stopEffect() must
    // use the same mask.
    return channel + kChannels * (++gMixer->generation[channel] & 0xffff);
}

void stopEffect(void*, int handle) {
    if (handle < 0) return;
    const int channel = handle % kChannels;
    if ((gMixer->generation[channel] & 0xffff) == handle / kChannels) Mix_HaltChannel(channel);
}

void pauseAll(void*) { Mix_Pause(-1); }
void resumeAll(void*) { Mix_Resume(-1); }
void stopAll(void*) { Mix_HaltChannel(-1); }
void preload(void*, const char* path) { chunkFor(path); }

void unload(void*, const char* path) {
    auto it = gMixer->chunks.find(path);
    if (it == gMixer->chunks.end()) return;
    if (it->second) {
        // Every channel still set to this chunk is halted before its samples are freed.
        for (int c = 0; c < kChannels; ++c)
            if (Mix_GetChunk(c) == it->second) Mix_HaltChannel(c);
        Mix_FreeChunk(it->second);
    }
    gMixer->chunks.erase(it);
}

void stopMusic(void*) {
    Mix_HaltMusic();
    if (gMixer->music) Mix_FreeMusic(gMixer->music);
    gMixer->music = nullptr;
}

void playMusic(void* ctx, const char* path, int loop) {
    stopMusic(ctx);
    gMixer->music = Mix_LoadMUS(path);
    if (!gMixer->music) {
        std::fprintf(stderr, "desktop: cannot load music %s: %s\n", path, Mix_GetError());
        return;
    }
    // Music counts plays, so 1 is once; Mix_PlayChannel above counts repeats, so there 0 is once.
    Mix_PlayMusic(gMixer->music, loop ? -1 : 1);
}

void pauseMusic(void*) { Mix_PauseMusic(); }
void resumeMusic(void*) { Mix_ResumeMusic(); }

}  // namespace

bool DesktopAudio::open(SetAudioOutputFn setOutput, FILE* report) {
    if (mOpen) return true;
    if (!setOutput) {
        std::fprintf(report, "audio: the game library takes no sound output; silent\n");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(report, "audio: no audio (%s); silent\n", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(report, "audio: no audio device (%s); silent\n", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kChannels);
    // Must exist before setOutput() hands over callbacks that dereference it.
    gMixer = new Mixer();
    ArenaAudioOutput out{};
    out.playEffect = playEffect;
    out.stopEffect = stopEffect;
    out.pauseAllEffects = pauseAll;
    out.resumeAllEffects = resumeAll;
    out.stopAllEffects = stopAll;
    out.preloadEffect = preload;
    out.unloadEffect = unload;
    out.playMusic = playMusic;
    out.stopMusic = stopMusic;
    out.pauseMusic = pauseMusic;
    out.resumeMusic = resumeMusic;
    setOutput(&out);
    mSetOutput = setOutput;
    mOpen = true;
    std::fprintf(report, "audio: playing through %s\n", SDL_GetCurrentAudioDriver());
    return true;
}

void DesktopAudio::close() {
    if (!mOpen) return;
    // Withdrawn first, while gMixer still exists for the callbacks.
    mSetOutput(nullptr);
    // The window may have shut SDL down already; its audio went with it.
    const bool live = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (live) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    if (gMixer->music) Mix_FreeMusic(gMixer->music);
    for (auto& [path, chunk] : gMixer->chunks)
        if (chunk) Mix_FreeChunk(chunk);
    delete gMixer;
    gMixer = nullptr;
    if (live) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Mix_Quit();
    mOpen = false;
}

}  // namespace desktop
