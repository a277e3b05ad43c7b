// A store's file with arbitrary content. A file the store can read must load whole and
// survive save and reload; one it cannot read must be kept aside byte for byte.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PropertyList.h"
#include "social/data/Data.h"

namespace {

std::string gFolder;

void removeFolder() {
  std::error_code ec;
  if (!gFolder.empty()) std::filesystem::remove_all(gFolder, ec);
}

bool writeRaw(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

std::string readRaw(const std::string& path) {
  std::string bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  std::fclose(file);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/fuzz-store-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) std::abort();
  gFolder = pattern;
  std::atexit(removeFolder);
  engine::FileUtils::getInstance()->setWritablePath(gFolder + "/");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::clear();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = gFolder + "/store.plist";
  const std::string aside = path + ".unreadable";
  std::error_code ec;
  std::filesystem::remove(aside, ec);
  if (!writeRaw(path, bytes)) std::abort();

  bool parsed = false;
  const engine::Value expected = engine::PropertyList::parse(bytes, &parsed);
  const bool readable = parsed && expected.getType() == engine::Value::Type::MAP;

  auto* store = new social::data::Data(engine::ValueMap(), path);
  if (readable) {
    // Loaded whole: every top-level entry is there.
    for (const auto& entry : expected.asValueMap()) {
      if (entry.first.find('/') != std::string::npos) continue;
      if (!(store->get(entry.first) == entry.second)) std::abort();
    }
  } else if (readRaw(aside) != bytes) {
    std::abort();
  }

  // The setter refuses to replace a level that is not a dictionary, so the nested key only
  // lands where the file holds no "fuzz" or a dictionary under it.
  const engine::Value& level = store->get("fuzz");
  const bool nestable = level.isNull() || level.getType() == engine::Value::Type::MAP;
  const std::string before = store->getString("fuzz/long");
  store->set("__fishes__", 5);
  store->set("fuzz/long", 123456789L);
  if (!store->save()) std::abort();
  auto* reloaded = new social::data::Data(engine::ValueMap(), path);
  if (reloaded->getInt("__fishes__") != 5) std::abort();
  if (nestable ? reloaded->getLong("fuzz/long") != 123456789 : reloaded->getString("fuzz/long") != before) {
    std::abort();
  }
  if (readable) {
    for (const auto& entry : expected.asValueMap()) {
      if (entry.first.find('/') != std::string::npos || entry.first == "__fishes__" || entry.first == "fuzz") continue;
      if (!(reloaded->get(entry.first) == store->get(entry.first))) std::abort();
    }
  }
  reloaded->release();
  store->release();
  return 0;
}
