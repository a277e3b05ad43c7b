#pragma once
// The sound player of the headless engine: it plays nothing and records every call, in
// order, for tests and the runner. Main thread only.

#include <string>
#include <vector>

namespace engine {

struct PlayedEffect {
  unsigned int id = 0;
  std::string file;
  bool loop = false;
  float pitch = 1.0f;
  float pan = 0.0f;
  float gain = 1.0f;
};

// One call of any kind, as a line: "playEffect button_tap.mp3 loop=0 pitch=1.00 pan=0.00 gain=1.00",
// "playBackgroundMusic x.mp3 loop", "stopBackgroundMusic", "stopAllEffects", ...
using AudioCall = std::string;

class AudioEngine {
 public:
  static AudioEngine* getInstance();
  static void destroyInstance();

  // Returns a new effect id (from 1 upwards).
  unsigned int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                          float pan = 0.0f, float gain = 1.0f);
  void stopEffect(unsigned int id);
  void stopAllEffects();
  void preloadEffect(const std::string& file);
  void unloadEffect(const std::string& file);

  void playBackgroundMusic(const std::string& file, bool loop = false);
  void stopBackgroundMusic(bool releaseData = false);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  bool isBackgroundMusicPlaying() const;
  const std::string& currentBackgroundMusic() const;

  // The recorded effects and every call in order; clearRecord() empties both.
  const std::vector<PlayedEffect>& playedEffects() const;
  const std::vector<AudioCall>& calls() const;
  void clearRecord();

 private:
  AudioEngine() = default;
  void record(const std::string& line);

  unsigned int _nextId = 1;
  std::vector<PlayedEffect> _effects;
  std::vector<AudioCall> _calls;
  std::string _music;
  bool _musicPlaying = false;
};

}  // namespace engine
