#pragma once
// A single-line editable text field (a label that shows the placeholder while empty).
// Main thread only.
//
// A tap on an enabled, visible field attaches it to the input method (it claims and
// swallows a touch that begins on it); a touch that begins elsewhere detaches it. At most
// one field is attached at a time; Headless::typeText inserts into the attached field.
// With a maximum length enabled, characters (UTF-8 code points) beyond it are dropped.

#include <functional>
#include <string>

#include "engine/Label.h"

namespace engine {

class EventListener;

class TextField : public Node {
 public:
  enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
  using Callback = std::function<void(Ref* sender, EventType type)>;

  static TextField* create();
  static TextField* create(const std::string& placeholder, const std::string& fontFile, float fontSize);
  ~TextField() override;

  bool init() override;
  std::string getDescription() const override;

  void setString(const std::string& text);
  const std::string& getString() const { return _text; }
  // The shown text: the string, or the placeholder while it is empty.
  const std::string& getDisplayedString() const;
  void setPlaceHolder(const std::string& placeholder);
  const std::string& getPlaceHolder() const { return _placeholder; }
  void setPlaceHolderColor(const Color4B& color) { _placeholderColor = color; }
  void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const { return _textColor; }
  void setFontName(const std::string& font);
  const std::string& getFontName() const { return _fontName; }
  void setFontSize(float size);
  float getFontSize() const { return _fontSize; }
  void setTextHorizontalAlignment(TextHAlignment a);
  void setTextVerticalAlignment(TextVAlignment a);

  void setMaxLengthEnabled(bool enabled) { _maxLengthEnabled = enabled; }
  bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
  // Also enables the limit.
  void setMaxLength(int length) { _maxLength = length; _maxLengthEnabled = true; }
  int getMaxLength() const { return _maxLength; }
  void setPasswordEnabled(bool enabled) { _password = enabled; }
  bool isPasswordEnabled() const { return _password; }

  // A disabled field takes no touches and no text.
  void setEnabled(bool enabled);
  bool isEnabled() const { return _enabled; }
  void setTouchEnabled(bool enabled) { setEnabled(enabled); }

  bool attachWithIME();
  bool detachWithIME();
  bool isAttachedWithIME() const;
  // Typing into the field (through the attached-field path or directly).
  void insertText(const std::string& text);
  void deleteBackward();

  void addEventListener(const Callback& callback) { _callback = callback; }

  // The field that has the input focus, or nullptr.
  static TextField* getAttachedField();

  void onEnter() override;
  void onExit() override;
  void setContentSize(const Size& size) override;
  Label* getLabel() const { return _label; }

 public:
  TextField() = default;

 protected:
  void refreshLabel();
  void notify(EventType type);

  Label* _label = nullptr;
  std::string _text;
  std::string _placeholder;
  std::string _fontName;
  float _fontSize = 20.0f;
  Color4B _textColor = Color4B::WHITE;
  Color4B _placeholderColor = Color4B::GRAY;
  bool _maxLengthEnabled = false;
  int _maxLength = 0;
  bool _password = false;
  bool _enabled = true;
  Callback _callback;
  EventListener* _touchListener = nullptr;
};

}  // namespace engine
