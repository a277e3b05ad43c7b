#pragma once
// The web dialog's platform side: numbers each shown dialog, keeps its callback until the Java
// side answers through WebDialog.nativeCompleteAppRequest, and runs it then with the result map.
// Unknown, completed or out-of-range codes are refused and logged. Main thread only.

#include <cstdint>
#include <map>
#include <string>

#include "social/facebook/WebDialog.h"

namespace social {
namespace jni {

class WebDialogAndroid : public social::facebook::WebDialogImpl {
 public:
  void show(social::facebook::WebDialog* dialog) override;

  // The result text parsed as a JSON object; an empty, null or non-object answer (a cancel)
  // gives the empty map. The text argument is not used.
  static void onDialogComplete(int64_t requestCode, int error, const std::string& text, const std::string& result);

  static std::size_t pendingCount() { return _callbacks.size(); }

  static int32_t _requestCode;
  static std::map<int32_t, social::facebook::WebDialog::Callback>& _callbacks;
};

}  // namespace jni
}  // namespace social
