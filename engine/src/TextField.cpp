/*
 * Keeps an editable string and mirrors it into a child label: an edit changes _text first, then
 * refreshLabel picks placeholder, asterisks or plain text. At most one field holds the input
 * focus, through a single static pointer that touches, setEnabled, onExit and the destructor move
 * or give up. Typed input comes through insertText and deleteBackward, which notify the callback,
 * while setString changes the text silently.
 */
#include "engine/TextField.h"

#include "CoreInternal.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Touch.h"

namespace engine {

namespace detail {
// Returns the slot itself by reference, so callers can both read and reassign the focus. The
// pointer holds no reference count, so a dying field has to clear it.
TextField*& attachedTextField() {
  static TextField* field = nullptr;
  return field;
}
}  // namespace detail

TextField* TextField::create() { return create("", "", 20.0f); }

TextField* TextField::create(const std::string& placeholder, const std::string& fontFile, float fontSize) {
  auto* t = new TextField();
  t->_placeholder = placeholder;
  t->_fontName = fontFile;
  t->_fontSize = fontSize;
  // The fields are filled in first because init builds the label from the font name and size.
  t->init();
  t->autorelease();
  return t;
}

TextField::~TextField() {
  // Clears the slot directly instead of calling detachWithIME, so no callback receives an object
  // that is being destroyed.
  if (detail::attachedTextField() == this) detail::attachedTextField() = nullptr;
}

bool TextField::init() {
  _anchorPoint = Vec2::ANCHOR_MIDDLE;
  _label = Label::createWithTTF("", _fontName, _fontSize);
  _label->setAnchorPoint(Vec2::ZERO);
  _label->setPosition(Vec2::ZERO);
  addChild(_label);
  refreshLabel();

  auto* l = EventListenerTouchOneByOne::create();
  l->setSwallowTouches(true);
  l->onTouchBegan = [this](Touch* touch, Event*) {
    // Claiming the touch lets onTouchEnded follow. A touch that lands anywhere else takes the
    // focus away from this field.
    if (_enabled && isVisibleInTree() && hitTest(touch->getLocation())) return true;
    if (isAttachedWithIME()) detachWithIME();
    return false;
  };
  l->onTouchEnded = [this](Touch* touch, Event*) {
    // Tested again on release, so sliding the finger off the field before lifting it does not
    // attach.
    if (_enabled && hitTest(touch->getLocation())) attachWithIME();
  };
  _touchListener = l;
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, this);
  return true;
}

std::string TextField::getDescription() const {
  std::string d = detail::describeNode(this, "TextField") + " text=\"" + _text + "\"";
  if (_text.empty() && !_placeholder.empty()) d += " placeholder=\"" + _placeholder + "\"";
  if (isAttachedWithIME()) d += " attached";
  if (!_enabled) d += " disabled";
  return d;
}

const std::string& TextField::getDisplayedString() const { return _label->getString(); }

void TextField::refreshLabel() {
  if (_text.empty()) {
    _label->setString(_placeholder);
    _label->setTextColor(_placeholderColor);
  } else if (_password) {
    // One asterisk per character, not per byte: a two-byte "é" shows a single one.
    _label->setString(std::string(detail::utf8Length(_text), '*'));
    _label->setTextColor(_textColor);
  } else {
    _label->setString(_text);
    _label->setTextColor(_textColor);
  }
  // The base version is called on purpose: the override would also fix the label's dimensions.
  Node::setContentSize(_label->getContentSize());
}

void TextField::setString(const std::string& text) {
  _text = text;
  // The limit counts characters and the cut falls between them. With a limit of 2, "aéb" (4 bytes)
  // becomes "aé" (3 bytes).
  if (_maxLengthEnabled && _maxLength >= 0 && detail::utf8Length(_text) > static_cast<std::size_t>(_maxLength)) {
    _text = _text.substr(0, detail::utf8Offset(_text, static_cast<std::size_t>(_maxLength)));
  }
  refreshLabel();
}

void TextField::setPlaceHolder(const std::string& placeholder) {
  _placeholder = placeholder;
  refreshLabel();
}

void TextField::setTextColor(const Color4B& color) {
  _textColor = color;
  refreshLabel();
}

void TextField::setFontName(const std::string& font) {
  _fontName = font;
  _label->setTTFConfig(TTFConfig(_fontName, _fontSize));
  refreshLabel();
}

void TextField::setFontSize(float size) {
  _fontSize = size;
  _label->setTTFConfig(TTFConfig(_fontName, _fontSize));
  refreshLabel();
}

void TextField::setTextHorizontalAlignment(TextHAlignment a) { _label->setHorizontalAlignment(a); }
void TextField::setTextVerticalAlignment(TextVAlignment a) { _label->setVerticalAlignment(a); }

void TextField::setContentSize(const Size& size) {
  _label->setDimensions(size.width, size.height);
  Node::setContentSize(_label->getContentSize());
}

void TextField::setEnabled(bool enabled) {
  _enabled = enabled;
  if (!enabled && isAttachedWithIME()) detachWithIME();
}

bool TextField::attachWithIME() {
  if (!_enabled) return false;
  TextField*& attached = detail::attachedTextField();
  if (attached == this) return true;
  // The old holder is detached first, so its DETACH callback runs before this field's ATTACH
  // callback.
  if (attached) attached->detachWithIME();
  attached = this;
  notify(EventType::ATTACH_WITH_IME);
  return true;
}

bool TextField::detachWithIME() {
  TextField*& attached = detail::attachedTextField();
  if (attached != this) return false;
  // Cleared before notifying, so the callback already sees this field as detached.
  attached = nullptr;
  notify(EventType::DETACH_WITH_IME);
  return true;
}

bool TextField::isAttachedWithIME() const { return detail::attachedTextField() == this; }

TextField* TextField::getAttachedField() { return detail::attachedTextField(); }

void TextField::insertText(const std::string& text) {
  if (!_enabled) return;
  std::string accepted;
  std::size_t length = detail::utf8Length(_text);
  for (std::size_t i = 0; i < text.size();) {
    // Steps over UTF-8 continuation bytes (10xxxxxx), so that cp is one whole character and is
    // never split.
    std::size_t next = i + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    std::string cp = text.substr(i, next - i);
    i = next;
    if (cp == "\n" || cp == "\r") continue;  // a single-line field
    // Input past the limit is dropped, not the whole insertion: with a limit of 5 and 4 characters
    // present, "xyz" adds only "x".
    if (_maxLengthEnabled && length >= static_cast<std::size_t>(std::max(0, _maxLength))) break;
    accepted += cp;
    ++length;
  }
  // Input made only of line breaks, or arriving at a full field, causes no callback.
  if (accepted.empty()) return;
  _text += accepted;
  refreshLabel();
  notify(EventType::INSERT_TEXT);
}

void TextField::deleteBackward() {
  if (!_enabled || _text.empty()) return;
  std::size_t n = detail::utf8Length(_text);
  // Cuts at the start of the last character: for "aé", n is 2, the cut is at byte 1 and "a"
  // remains.
  _text = _text.substr(0, detail::utf8Offset(_text, n - 1));
  refreshLabel();
  notify(EventType::DELETE_BACKWARD);
}

void TextField::notify(EventType type) {
  if (!_callback) return;
  // The callback may drop the last outside reference to this field; this one keeps it alive until
  // the call returns.
  RefPtr<TextField> keep(this);
  _callback(this, type);
}

void TextField::onEnter() { Node::onEnter(); }

void TextField::onExit() {
  // A field that leaves the scene must not go on holding the focus.
  if (isAttachedWithIME()) detachWithIME();
  Node::onExit();
}

}  // namespace engine
