/*
 * Lays out text as a node, estimating its size from fixed per-character factors and the font size
 * instead of reading the font. Setters that affect the layout store their value and call relayout,
 * which rebuilds the lines and then the node's content size. The factories fill the fields
 * directly and lay out once at the end. Lengths are counted in UTF-8 characters, not bytes.
 */
#include "engine/Label.h"

#include <algorithm>
#include <cmath>

#include "CoreInternal.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// A missing font is just logged and the label is still made; an empty name means no font file and
// passes silently.
void checkFont(const std::string& font) {
  if (font.empty()) return;
  if (FileUtils::getInstance()->fullPathForFilename(font).empty()) {
    log("Label: font file \"%s\" not found; using the built-in metrics", font.c_str());
  }
}

// The parts between the separators, empty ones included ("a\n\nb" gives a, "", b).
std::vector<std::string> splitAt(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::string part;
  for (char c : text) {
    if (c == separator) {
      out.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  out.push_back(part);
  return out;
}

// n counts characters while substr counts bytes, so utf8Offset translates; cutting by bytes could
// split a character.
std::string utf8Prefix(const std::string& s, std::size_t n) { return s.substr(0, detail::utf8Offset(s, n)); }
std::string utf8Suffix(const std::string& s, std::size_t n) { return s.substr(detail::utf8Offset(s, n)); }

// Greedy wrap at blanks; a word longer than a line is cut.
void wrapParagraph(const std::string& para, std::size_t maxChars, std::vector<std::string>* out) {
  std::string line;
  // Tells a line that holds an empty word from one not yet begun, so " a" keeps its leading blank.
  bool lineStarted = false;
  // A copy, because the loop below shortens the word.
  for (std::string w : splitAt(para, ' ')) {
    std::string candidate = lineStarted ? line + " " + w : w;
    if (detail::utf8Length(candidate) <= maxChars) {
      line = candidate;
      lineStarted = true;
      continue;
    }
    if (lineStarted) out->push_back(line);
    // With maxChars 4, "abcdefghij" puts out "abcd" and "efgh" and leaves "ij" to start the next
    // line. maxChars must be at least 1, or the word would never get shorter.
    while (detail::utf8Length(w) > maxChars) {
      out->push_back(utf8Prefix(w, maxChars));
      w = utf8Suffix(w, maxChars);
    }
    line = w;
    lineStarted = true;
  }
  // Runs for an empty paragraph too, so a blank line in the text stays a blank line.
  out->push_back(line);
}

}  // namespace

Label* Label::create() {
  return detail::make<Label>([](Label* l) { return l->init(); });
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
  auto* l = new Label();
  l->init();
  checkFont(fontFile);
  l->_ttfConfig = TTFConfig(fontFile, fontSize);
  l->_dimensions = dimensions;
  l->_hAlignment = hAlignment;
  l->_vAlignment = vAlignment;
  l->_text = text;
  // Called once after the fields are set; going through the setters would lay out again for each
  // one.
  l->relayout();
  l->autorelease();
  return l;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth) {
  Label* l = createWithTTF(text, config.fontFilePath, config.fontSize, Size::ZERO, hAlignment);
  // Zero or less means no limit, and then the second layout is skipped.
  if (maxLineWidth > 0) l->setMaxLineWidth(static_cast<float>(maxLineWidth));
  return l;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
  auto* l = new Label();
  l->init();
  l->_systemFont = true;
  l->_ttfConfig = TTFConfig(font, fontSize);
  l->_dimensions = dimensions;
  l->_hAlignment = hAlignment;
  l->_vAlignment = vAlignment;
  l->_text = text;
  l->relayout();
  l->autorelease();
  return l;
}

bool Label::init() {
  _anchorPoint = Vec2::ANCHOR_MIDDLE;
  return true;
}

std::string Label::getDescription() const {
  std::string d = detail::describeNode(this, "Label");
  d += " text=\"";
  // Line breaks are written as a backslash and n, so the description stays on one line.
  for (char c : _text) d += (c == '\n') ? std::string("\\n") : std::string(1, c);
  d += "\"";
  return d;
}

void Label::setString(const std::string& text) {
  if (text == _text) return;
  _text = text;
  relayout();
}

void Label::setTTFConfig(const TTFConfig& config) {
  checkFont(config.fontFilePath);
  _ttfConfig = config;
  _systemFont = false;
  relayout();
}

// Keeps the current kind of font, whereas setTTFConfig switches to a font file.
void Label::setSystemFontSize(float size) {
  _ttfConfig.fontSize = size;
  relayout();
}

// Zero leaves that axis to be sized by the text, and negative values count as zero.
void Label::setDimensions(float width, float height) {
  _dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
  relayout();
}

void Label::setMaxLineWidth(float width) {
  _maxLineWidth = std::max(0.0f, width);
  relayout();
}

void Label::enableShadow(const Color4B&, const Size&, int) { _shadow = true; }

int Label::getStringLength() const { return static_cast<int>(detail::utf8Length(_text)); }

// Sizing a label from outside sets its box, so the text wraps again to the new width.
void Label::setContentSize(const Size& size) { setDimensions(size.width, size.height); }

void Label::relayout() {
  const float glyph = kGlyphWidthFactor * _ttfConfig.fontSize;
  const float lineHeight = kLineHeightFactor * _ttfConfig.fontSize;
  _lines.clear();
  // A fixed width wins over the maximum line width. The latter just wraps: the node itself is then
  // as wide as its widest line.
  float wrapWidth = _dimensions.width > 0 ? _dimensions.width : _maxLineWidth;
  // splitAt gives one part even for empty text, so without this check an empty label would be one
  // line high.
  if (!_text.empty()) {
    for (const std::string& para : splitAt(_text, '\n')) {
      if (wrapWidth > 0 && glyph > 0) {
        // The small addition stops float rounding from losing a character: a quotient of 9.99999
        // still gives 10. At least one character per line is allowed, which wrapParagraph needs to
        // finish.
        auto maxChars = static_cast<std::size_t>(std::max(1.0f, std::floor(wrapWidth / glyph + 1e-4f)));
        wrapParagraph(para, maxChars, &_lines);
      } else {
        _lines.push_back(para);
      }
    }
  }
  std::size_t widest = 0;
  for (const auto& l : _lines) widest = std::max(widest, detail::utf8Length(l));
  // Each axis is decided alone: a fixed width with zero height grows downwards with the number of
  // lines.
  float w = _dimensions.width > 0 ? _dimensions.width : static_cast<float>(widest) * glyph;
  float h = _dimensions.height > 0 ? _dimensions.height : static_cast<float>(_lines.size()) * lineHeight;
  // Must name the base class: this class's own setContentSize calls setDimensions, which would
  // come back here without end.
  Node::setContentSize(Size(w, h));
}

}  // namespace engine
