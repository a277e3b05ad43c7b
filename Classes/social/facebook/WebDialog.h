#pragma once
// The social network's web dialogs, shown by the Java side on top of the game: the request
// dialog ("apprequests"), in which the player picks friends and sends them an app request, and
// the feed dialog ("feed"). A shown dialog keeps itself alive in the list of shown dialogs until
// its completion has run its callback. The two builders fill a dialog's parameters and turn the
// raw result map into the request id and recipients, or the post id.
//
// Main thread only; completions run inside the bridge's entry points.

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Value.h"

namespace social {
namespace facebook {

class WebDialogImpl;

class WebDialog : public engine::Ref {
 public:
  // (error, result): the Java side's error code and the result map (empty when the answer was
  // empty, null or no JSON object: a cancel).
  using Callback = std::function<void(int, engine::ValueMap&)>;

  WebDialog();
  WebDialog(const std::string& dialog, const engine::ValueMap& params, const Callback& callback);
  ~WebDialog() override;

  // A new dialog (autoreleased), not shown.
  static WebDialog* create(const std::string& dialog, const engine::ValueMap& params, const Callback& callback);

  const std::string& getDialog() const { return _dialog; }
  void setDialog(const std::string& dialog) { _dialog = dialog; }
  engine::ValueMap& getParams() { return _params; }
  void setParams(const engine::ValueMap& params) { _params = params; }
  Callback& getCallback() { return _callback; }
  void setCallback(const Callback& callback) { _callback = callback; }

  // Shows the dialog; it stays in the list of shown dialogs until its completion.
  void show();

  // Dialogs shown and not yet completed (an entry per show).
  static std::size_t shownCount() { return _dialogs.size(); }

 private:
  std::string _dialog;
  engine::ValueMap _params;
  Callback _callback;
  WebDialogImpl* _impl;

  // Never destroyed: dialogs may still be shown when the process ends.
  static engine::Vector<WebDialog*>& _dialogs;
};

// The platform side of a web dialog.
class WebDialogImpl {
 public:
  virtual ~WebDialogImpl() = default;
  virtual void show(WebDialog* dialog) = 0;
};

// Builds an "apprequests" dialog. Made with new and released by its creator after build();
// the dialog it built does not refer back to it. Every setter returns the builder.
class RequestDialogBuilder : public engine::Ref {
 public:
  using Callback =
      std::function<void(int error, const std::string& requestId, const std::vector<std::string>& recipients)>;

  RequestDialogBuilder() = default;

  RequestDialogBuilder* setMessage(const std::string& message);
  RequestDialogBuilder* setTitle(const std::string& title);
  RequestDialogBuilder* setTo(const std::string& userId);
  // The ids joined with "," in list order.
  RequestDialogBuilder* setTo(const std::vector<std::string>& userIds);
  RequestDialogBuilder* setActionType(const std::string& actionType);
  RequestDialogBuilder* setObjectId(const std::string& objectId);
  // The request type, stored in the data under "_t" as an integer.
  RequestDialogBuilder* setType(int type);
  RequestDialogBuilder* setData(const std::string& key, const std::string& value);
  RequestDialogBuilder* setCallback(const Callback& callback);

  // A new dialog (autoreleased, not shown) with a copy of the params, "data" set to the JSON text
  // of the data map, and a completion built from the callback.
  WebDialog* build();

  const engine::ValueMap& getParams() const { return _params; }
  const engine::ValueMap& getData() const { return _data; }

 private:
  engine::ValueMap _params;
  engine::ValueMap _data;
  Callback _callback;
};

// Builds a "feed" dialog; used like the request builder.
class FeedDialogBuilder : public engine::Ref {
 public:
  using Callback = std::function<void(int error, const std::string& postId)>;

  FeedDialogBuilder() = default;

  FeedDialogBuilder* setName(const std::string& name);
  FeedDialogBuilder* setLink(const std::string& link);
  FeedDialogBuilder* setCaption(const std::string& caption);
  FeedDialogBuilder* setDescription(const std::string& description);
  FeedDialogBuilder* setTo(const std::string& userId);
  FeedDialogBuilder* setCallback(const Callback& callback);

  WebDialog* build();

  const engine::ValueMap& getParams() const { return _params; }

 private:
  engine::ValueMap _params;
  Callback _callback;
};

}  // namespace facebook
}  // namespace social
