// The desktop's sound output for the window mode: the game library's audio
// player plays its effects and music through SDL2_mixer.
//
// open() starts SDL's audio and hands the library a sound output table
// (engine/AudioOutput.h) through its arena_setAudioOutput entry; without an
// audio device (or without that entry) it reports why and the game stays
// silent, recording what would play as in a headless run. close() takes the
// table back before SDL's audio goes. Effects are loaded once per file and
// kept; each plays on a channel of its own (32 channels; when all are busy
// the effect is skipped). Gain and pan are applied; pitch is not (SDL_mixer
// has no pitch).
#pragma once

#include <cstdio>

#include "engine/AudioOutput.h"

namespace desktop {

using SetAudioOutputFn = void (*)(const ArenaAudioOutput*);

class DesktopAudio {
public:
    DesktopAudio() = default;
    ~DesktopAudio() { close(); }
    DesktopAudio(const DesktopAudio&) = delete;
    DesktopAudio& operator=(const DesktopAudio&) = delete;

    // True when sound plays; a line on `report` says what happened.
    bool open(SetAudioOutputFn setOutput, FILE* report);
    void close();
    bool isOpen() const { return mOpen; }

private:
    SetAudioOutputFn mSetOutput = nullptr;
    bool mOpen = false;
};

}  // namespace desktop
