/*
 * Records what callers ask of the sound system without playing anything. Each request adds a text
 * line to the call list; effects are also kept as structured entries, while music is reduced to a
 * file name and a playing flag. One shared instance, created on first use, holds this state.
 */
#include "engine/Audio.h"

#include <cstdio>

namespace engine {
namespace {

AudioEngine* gInstance = nullptr;

}  // namespace

AudioEngine* AudioEngine::getInstance() {
  if (gInstance == nullptr) gInstance = new AudioEngine();
  return gInstance;
}

void AudioEngine::destroyInstance() {
  delete gInstance;
  // The next getInstance() then builds a new engine with nothing recorded.
  gInstance = nullptr;
}

void AudioEngine::record(const std::string& line) { _calls.push_back(line); }

unsigned int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
  PlayedEffect effect;
  effect.id = _nextId++;
  effect.file = file;
  effect.loop = loop;
  effect.pitch = pitch;
  effect.pan = pan;
  effect.gain = gain;
  _effects.push_back(effect);
  char args[96];
  // For hit.wav, not looped, with pitch 1, pan 0 and gain 0.5, the line reads: playEffect hit.wav
  // loop=0 pitch=1.00 pan=0.00 gain=0.50
  std::snprintf(args, sizeof args, " loop=%d pitch=%.2f pan=%.2f gain=%.2f", loop ? 1 : 0, static_cast<double>(pitch),
                static_cast<double>(pan), static_cast<double>(gain));
  record("playEffect " + file + args);
  return effect.id;
}

void AudioEngine::stopEffect(unsigned int id) { record("stopEffect " + std::to_string(id)); }
void AudioEngine::stopAllEffects() { record("stopAllEffects"); }
void AudioEngine::preloadEffect(const std::string& file) { record("preloadEffect " + file); }
void AudioEngine::unloadEffect(const std::string& file) { record("unloadEffect " + file); }

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  _music = file;
  _musicPlaying = true;
  record("playBackgroundMusic " + file + (loop ? " loop" : ""));
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
  _musicPlaying = false;
  record("stopBackgroundMusic");
}

void AudioEngine::pauseBackgroundMusic() {
  _musicPlaying = false;
  record("pauseBackgroundMusic");
}

void AudioEngine::resumeBackgroundMusic() {
  // When no file name is stored the flag keeps its value, yet the call is still recorded.
  if (!_music.empty()) _musicPlaying = true;
  record("resumeBackgroundMusic");
}

bool AudioEngine::isBackgroundMusicPlaying() const { return _musicPlaying; }
const std::string& AudioEngine::currentBackgroundMusic() const { return _music; }
const std::vector<PlayedEffect>& AudioEngine::playedEffects() const { return _effects; }
const std::vector<AudioCall>& AudioEngine::calls() const { return _calls; }

// The id counter and the music state are left alone, so effects played afterwards do not start
// again from the first id.
void AudioEngine::clearRecord() {
  _effects.clear();
  _calls.clear();
}

}  // namespace engine
