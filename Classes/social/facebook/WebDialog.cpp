/*
 * Collects the parameters of a web dialog, shows it through the platform implementation and turns
 * the raw result map into typed callback arguments. A builder gathers values in its own map,
 * build() passes them to a new dialog, and show() hands that dialog to the platform. From then
 * until the completion, the shared list of shown dialogs holds it. The user's callback is wrapped
 * in two layers: build() adds the unpacking of the result, show() the removal from the list.
 */
#include "social/facebook/WebDialog.h"

#include "engine/Log.h"
#include "social/facebook/Assert_internal.h"
#include "social/facebook/GraphRequest.h"
#include "social/facebook/Platform_internal.h"
#include "social/utils/JsonUtils.h"
#include "social/utils/StringUtils.h"

namespace social {
namespace facebook {

engine::Vector<WebDialog*>& WebDialog::_dialogs = *new engine::Vector<WebDialog*>();

WebDialog::WebDialog() : _impl(platform::createWebDialogImpl()) {}

WebDialog::WebDialog(const std::string& dialog, const engine::ValueMap& params, const Callback& callback)
    : WebDialog() {
  _dialog = dialog;
  _params = params;
  _callback = callback;
}

WebDialog::~WebDialog() { delete _impl; }

WebDialog* WebDialog::create(const std::string& dialog, const engine::ValueMap& params, const Callback& callback) {
  WebDialog* d = new WebDialog(dialog, params, callback);
  d->autorelease();
  return d;
}

void WebDialog::show() {
  // Logged before this dialog is added, so the first one shown logs 0.
  engine::log("Dialog::show - showing %ld dialog(s)", static_cast<long>(_dialogs.size()));
  FACEBOOK_ASSERT(!_dialogs.contains(this), "WebDialog", "Bitch ! - try to show a dialog twice ?? ");
  _dialogs.pushBack(this);
  Callback previous = _callback;
  WebDialog* self = this;
  // Captures a plain pointer: a counted reference stored in the dialog's own callback would keep
  // the dialog alive for ever. The earlier callback runs first, while the list still holds the
  // dialog.
  _callback = [previous, self](int error, engine::ValueMap& result) {
    if (previous) previous(error, result);
    // The list may hold the only reference; the bridge runs its own copy of this wrapper.
    _dialogs.eraseObject(self);
  };
  // Comes last, so that the wrapper and the list entry are in place whenever the completion
  // arrives.
  _impl->show(this);
}

// Request dialog -----------------------------------------------------------------------------

namespace {

// A missing key gives "", so callers cannot tell it from an empty text.
std::string textOf(const engine::ValueMap& map, const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? std::string() : it->second.asString();
}

}  // namespace

RequestDialogBuilder* RequestDialogBuilder::setMessage(const std::string& message) {
  _params["message"] = engine::Value(message);
  return this;
}

RequestDialogBuilder* RequestDialogBuilder::setTitle(const std::string& title) {
  _params["title"] = engine::Value(title);
  return this;
}

RequestDialogBuilder* RequestDialogBuilder::setTo(const std::string& userId) {
  _params["to"] = engine::Value(userId);
  return this;
}

// Writes the same key as the single-id form, so the later call wins. The ids 12 and 34 become
// "12,34".
RequestDialogBuilder* RequestDialogBuilder::setTo(const std::vector<std::string>& userIds) {
  _params["to"] = engine::Value(utils::StringUtils::join(userIds, ","));
  return this;
}

RequestDialogBuilder* RequestDialogBuilder::setActionType(const std::string& actionType) {
  _params["action_type"] = engine::Value(actionType);
  return this;
}

RequestDialogBuilder* RequestDialogBuilder::setObjectId(const std::string& objectId) {
  _params["object_id"] = engine::Value(objectId);
  return this;
}

// Stays a number in the JSON text, while setData() values are quoted: type 3 is written as 3, a
// data value "3" as "3".
RequestDialogBuilder* RequestDialogBuilder::setType(int type) {
  _data[AppRequestsDataTypeKey] = engine::Value(type);
  return this;
}

RequestDialogBuilder* RequestDialogBuilder::setData(const std::string& key, const std::string& value) {
  _data[key] = engine::Value(value);
  return this;
}

RequestDialogBuilder* RequestDialogBuilder::setCallback(const Callback& callback) {
  _callback = callback;
  return this;
}

WebDialog* RequestDialogBuilder::build() {
  // Set on every build, also without any data, when the text is "{}".
  _params["data"] = engine::Value(utils::JsonUtils::toJsonString(_data));
  WebDialog::Callback completion;
  if (_callback) {
    // The completion captures this copy and not the builder, which may be released before the
    // dialog completes.
    Callback callback = _callback;
    completion = [callback](int error, engine::ValueMap& result) {
      std::string requestId = textOf(result, "request");
      std::vector<std::string> recipients;
      // Recipients arrive as "to[0]", "to[1]" and so on; the first missing index ends the list, so
      // an empty result gives no recipients.
      for (int i = 0;; ++i) {
        auto it = result.find("to[" + utils::StringUtils::toString(i) + "]");
        if (it == result.end()) break;
        recipients.push_back(it->second.asString());
      }
      callback(error, requestId, recipients);
    };
  }
  return WebDialog::create("apprequests", _params, completion);
}

// Feed dialog --------------------------------------------------------------------------------

FeedDialogBuilder* FeedDialogBuilder::setName(const std::string& name) {
  _params["name"] = engine::Value(name);
  return this;
}

FeedDialogBuilder* FeedDialogBuilder::setLink(const std::string& link) {
  _params["link"] = engine::Value(link);
  return this;
}

FeedDialogBuilder* FeedDialogBuilder::setCaption(const std::string& caption) {
  _params["caption"] = engine::Value(caption);
  return this;
}

FeedDialogBuilder* FeedDialogBuilder::setDescription(const std::string& description) {
  _params["description"] = engine::Value(description);
  return this;
}

FeedDialogBuilder* FeedDialogBuilder::setTo(const std::string& userId) {
  _params["to"] = engine::Value(userId);
  return this;
}

FeedDialogBuilder* FeedDialogBuilder::setCallback(const Callback& callback) {
  _callback = callback;
  return this;
}

WebDialog* FeedDialogBuilder::build() {
  // Stays empty without a user callback; the wrapper made in show() tests for that before calling.
  WebDialog::Callback completion;
  if (_callback) {
    Callback callback = _callback;
    completion = [callback](int error, engine::ValueMap& result) { callback(error, textOf(result, "post_id")); };
  }
  return WebDialog::create("feed", _params, completion);
}

}  // namespace facebook
}  // namespace social
