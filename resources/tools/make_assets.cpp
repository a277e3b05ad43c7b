// Makes the placeholder pictures and sounds of the resource folder from the manifest.
//
//   make_assets <assets.txt> <output folder> [<Bords_Cards.plist>]
//
// A picture line "name width height #RRGGBB[AA]" gives a solid PNG with a darker rim;
// a sound line "name.wav" or "name.mp3" gives a short silent file. With a board plist,
// every card name of its "Card_Name" dict that no manifest line names becomes a 70x70
// card picture "<name>.png". Files that already hold the same bytes are left untouched.

#include <png.h>
#include <pugixml.hpp>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kCardWidth = 70;
constexpr int kCardHeight = 70;
// Limits a picture to 4096 * 4096 * 4 bytes, 64 MiB of raw pixels.
constexpr int kMaxSide = 4096;

struct Colour {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Reads the digits as one number and cuts it into bytes; the casts keep the low 8 bits. "#102030"
// gives 16, 32, 48 with alpha 255, and "#10203040" gives the same colour with alpha 64.
bool parseColour(const std::string& text, Colour& c) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  unsigned long v = 0;
  char* end = nullptr;
  v = std::strtoul(text.c_str() + 1, &end, 16);
  // Parsing stops at the first character that is no hex digit, so "#12G456" ends at the G and is
  // rejected.
  if (*end != '\0') return false;
  if (text.size() == 7) {
    c.r = static_cast<uint8_t>(v >> 16);
    c.g = static_cast<uint8_t>(v >> 8);
    c.b = static_cast<uint8_t>(v);
    c.a = 255;
  } else {
    c.r = static_cast<uint8_t>(v >> 24);
    c.g = static_cast<uint8_t>(v >> 16);
    c.b = static_cast<uint8_t>(v >> 8);
    c.a = static_cast<uint8_t>(v);
  }
  return true;
}

// Returns true both when the file was replaced and when it already matched; in the second case its
// modification time stays as it was. New content goes to a ".tmp" neighbour first and is then
// renamed, so a failed write does not damage the existing file.
bool writeIfChanged(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::vector<unsigned char> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == bytes) return true;
    }
  }
  std::error_code ec;
  // An error here is not examined, because opening the temporary file then fails and is reported.
  // The rename below sets ec afresh.
  std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

// Returns RGBA pixels packed as a PNG, or an empty vector on failure. The rim is 2 pixels wide and
// takes half of each colour value, with alpha unchanged. An 8x8 picture keeps a 4x4 centre; a
// picture with a side below 8 has no rim.
std::vector<unsigned char> makePng(int w, int h, Colour c) {
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
  const int rim = (w >= 8 && h >= 8) ? 2 : 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool edge = x < rim || y < rim || x >= w - rim || y >= h - rim;
      // Widened to size_t before multiplying, so the offset is not computed in int.
      unsigned char* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = edge ? static_cast<uint8_t>(c.r / 2) : c.r;
      p[1] = edge ? static_cast<uint8_t>(c.g / 2) : c.g;
      p[2] = edge ? static_cast<uint8_t>(c.b / 2) : c.b;
      p[3] = c.a;
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  std::vector<unsigned char> out;
  // With a null buffer libpng only reports the size needed. The second call writes the data and
  // sets size to the bytes used, hence the second resize.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return out;
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

// Low byte first, as RIFF files require, whatever the byte order of the machine. In put32, 8000
// (0x1F40) becomes 40 1F 00 00.
void put16(std::vector<unsigned char>& b, uint16_t v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(std::vector<unsigned char>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// 0.05 s of silence, 8-bit mono PCM at 8000 Hz.
std::vector<unsigned char> makeWav() {
  const uint32_t samples = 400;
  std::vector<unsigned char> b;
  const char* riff = "RIFF";
  b.insert(b.end(), riff, riff + 4);
  // The RIFF size counts what follows this field: 4 for "WAVE", 8 + 16 for the format chunk, 8 for
  // the data header and the samples. That is 436 here, for a file of 444 bytes.
  put32(b, 36 + samples);
  const char* wavefmt = "WAVEfmt ";
  b.insert(b.end(), wavefmt, wavefmt + 8);
  put32(b, 16);
  put16(b, 1);     // PCM
  put16(b, 1);     // mono
  put32(b, 8000);  // sample rate
  put32(b, 8000);  // byte rate
  put16(b, 1);     // block align
  put16(b, 8);     // bits per sample
  const char* data = "data";
  b.insert(b.end(), data, data + 4);
  put32(b, samples);
  b.insert(b.end(), samples, 0x80);  // 8-bit PCM silence is the mid value
  return b;
}

// One silent MPEG-1 Layer III frame: 128 kbit/s, 44.1 kHz, 417 bytes.
std::vector<unsigned char> makeMp3() {
  // The frame length is 144 * 128000 / 44100, cut down to 417. The bytes after the header stay
  // zero.
  std::vector<unsigned char> b(417, 0);
  b[0] = 0xFF;
  b[1] = 0xFB;
  b[2] = 0x90;
  b[3] = 0xC4;  // mono, no emphasis
  return b;
}

// Derives the colour from an FNV-1a hash of the name, so a card gets the same picture on every run
// and writeIfChanged can leave it alone. Each channel takes 7 bits of the hash on top of 128 and
// lies between 128 and 255.
Colour cardColour(const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
  Colour c;
  c.r = static_cast<uint8_t>(128 + (h & 0x7F));
  c.g = static_cast<uint8_t>(128 + ((h >> 8) & 0x7F));
  c.b = static_cast<uint8_t>(128 + ((h >> 16) & 0x7F));
  return c;
}

// The card names of the board plist: the <string> values of its "Card_Name" dict.
std::vector<std::string> cardNames(const std::string& plistPath) {
  std::vector<std::string> names;
  pugi::xml_document doc;
  if (!doc.load_file(plistPath.c_str())) {
    std::cerr << "make_assets: cannot read " << plistPath << "\n";
    return names;
  }
  for (pugi::xpath_node key : doc.select_nodes("//dict/key[text()='Card_Name']")) {
    // If no dict follows the key, pugixml returns an empty node whose child range is empty, so
    // nothing is added.
    pugi::xml_node dict = key.node().next_sibling("dict");
    for (pugi::xml_node s : dict.children("string")) names.push_back(s.text().get());
  }
  return names;
}

}  // namespace

// Exits with 2 for missing arguments and 1 for an unreadable manifest or any failed asset. A
// failed asset does not stop the others from being made.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: make_assets <assets.txt> <output folder> [<Bords_Cards.plist>]\n";
    return 2;
  }
  std::ifstream manifest(argv[1]);
  if (!manifest) {
    std::cerr << "make_assets: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::filesystem::path outDir = argv[2];
  std::set<std::string> named;
  int failures = 0;
  std::string line;
  int lineNo = 0;
  while (std::getline(manifest, line)) {
    ++lineNo;
    size_t hash = line.find_first_not_of(" \t");
    // Skips blank lines and lines whose first visible character is '#'; a colour's '#' further
    // along does not matter.
    if (hash == std::string::npos || line[hash] == '#') continue;
    std::istringstream in(line);
    std::string name;
    in >> name;
    // Recorded before the rest of the line is checked, so even a faulty line reserves its name and
    // no card picture is made in its place.
    named.insert(name);
    auto ends = [&](const char* ext) {
      size_t n = std::strlen(ext);
      return name.size() >= n && name.compare(name.size() - n, n, ext) == 0;
    };
    std::vector<unsigned char> bytes;
    if (ends(".wav")) {
      bytes = makeWav();
    } else if (ends(".mp3")) {
      bytes = makeMp3();
    } else {
      int w = 0, h = 0;
      std::string colourText;
      Colour colour;
      // The size is checked before makePng uses it to allocate and index pixels. Any faulty field
      // counts as one failure, and reading goes on with the next line.
      if (!(in >> w >> h >> colourText) || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
          !parseColour(colourText, colour)) {
        std::cerr << argv[1] << ":" << lineNo << ": expected \"name width height #RRGGBB[AA]\"\n";
        ++failures;
        continue;
      }
      bytes = makePng(w, h, colour);
    }
    if (bytes.empty() || !writeIfChanged(outDir / name, bytes)) {
      std::cerr << "make_assets: cannot write " << (outDir / name) << "\n";
      ++failures;
    }
  }
  if (argc > 3 && std::filesystem::exists(argv[3])) {
    for (const std::string& card : cardNames(argv[3])) {
      std::string file = card + ".png";
      // A manifest entry wins over the plist: if it names "X.png", card "X" is skipped. Adding
      // each file to the set also makes a repeated card name count once.
      if (card.empty() || named.count(file) != 0) continue;
      named.insert(file);
      std::vector<unsigned char> bytes = makePng(kCardWidth, kCardHeight, cardColour(card));
      if (bytes.empty() || !writeIfChanged(outDir / file, bytes)) {
        std::cerr << "make_assets: cannot write " << (outDir / file) << "\n";
        ++failures;
      }
    }
  }
  return failures == 0 ? 0 : 1;
}
