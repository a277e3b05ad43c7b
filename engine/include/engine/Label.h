#pragma once
// A TrueType text label with deterministic metrics (nothing is rasterised): every glyph
// (UTF-8 code point) is 0.5 x font size wide and a line is 1.2 x font size tall. Text
// breaks at "\n"; when a dimension width is set the text also wraps at that width (at a
// blank where one fits, else inside the word). The content size is the dimensions when
// set (a zero height means "as tall as the lines"), else the widest line by the lines'
// height. setContentSize sets the dimensions.
//
// A font file that cannot be found is logged once and the label is made all the same
// (its metrics do not depend on the font).

#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct TTFConfig {
  std::string fontFilePath;
  float fontSize = 12.0f;

  TTFConfig() = default;
  TTFConfig(const std::string& path, float size) : fontFilePath(path), fontSize(size) {}
};

class Label : public Node {
 public:
  static constexpr float kGlyphWidthFactor = 0.5f;
  static constexpr float kLineHeightFactor = 1.2f;

  static Label* create();
  static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                              const Size& dimensions = Size::ZERO,
                              TextHAlignment hAlignment = TextHAlignment::LEFT,
                              TextVAlignment vAlignment = TextVAlignment::TOP);
  static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                              TextHAlignment hAlignment = TextHAlignment::LEFT,
                              int maxLineWidth = 0);
  // Same metrics; the font is a name, not a file.
  static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                     const Size& dimensions = Size::ZERO,
                                     TextHAlignment hAlignment = TextHAlignment::LEFT,
                                     TextVAlignment vAlignment = TextVAlignment::TOP);

  bool init() override;
  std::string getDescription() const override;

  virtual void setString(const std::string& text);
  const std::string& getString() const { return _text; }

  void setTextColor(const Color4B& color) { _textColor = color; }
  const Color4B& getTextColor() const { return _textColor; }

  void setTTFConfig(const TTFConfig& config);
  const TTFConfig& getTTFConfig() const { return _ttfConfig; }
  void setSystemFontSize(float size);
  float getFontSize() const { return _ttfConfig.fontSize; }

  void setDimensions(float width, float height);
  Size getDimensions() const { return _dimensions; }
  void setWidth(float width) { setDimensions(width, _dimensions.height); }
  void setMaxLineWidth(float width);
  float getMaxLineWidth() const { return _maxLineWidth; }

  void setAlignment(TextHAlignment hAlignment) { _hAlignment = hAlignment; }
  void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
  }
  void setHorizontalAlignment(TextHAlignment a) { _hAlignment = a; }
  void setVerticalAlignment(TextVAlignment a) { _vAlignment = a; }
  TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
  TextVAlignment getVerticalAlignment() const { return _vAlignment; }

  // Effects are recorded only (nothing is drawn).
  void enableOutline(const Color4B& color, int size = -1) { _outlineColor = color; _outlineSize = size; }
  void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2), int blur = 0);
  void disableEffect() { _outlineSize = 0; _shadow = false; }

  // The text as laid out, one entry per line.
  const std::vector<std::string>& getLines() const { return _lines; }
  int getStringNumLines() const { return static_cast<int>(_lines.size()); }
  int getStringLength() const;

  void setContentSize(const Size& size) override;

 public:
  Label() = default;

 protected:
  void relayout();

  std::string _text;
  TTFConfig _ttfConfig;
  bool _systemFont = false;
  Color4B _textColor = Color4B::WHITE;
  Size _dimensions;
  float _maxLineWidth = 0.0f;
  TextHAlignment _hAlignment = TextHAlignment::LEFT;
  TextVAlignment _vAlignment = TextVAlignment::TOP;
  std::vector<std::string> _lines;
  Color4B _outlineColor;
  int _outlineSize = 0;
  bool _shadow = false;
};

}  // namespace engine
