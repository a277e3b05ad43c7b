#pragma once
// The parameters of a native share dialog: "link", "name", "caption", "description",
// "picture" (texts) and "friends" (a vector of texts).

#include <string>
#include <vector>

#include "social/facebook/GraphObject.h"

namespace social {
namespace facebook {

class ShareDialogParams : public GraphObject {
 public:
  // New parameters over an empty map (autoreleased).
  static ShareDialogParams* create();

  void setLink(const std::string& link);
  std::string getLink() const;
  void setName(const std::string& name);
  void setCaption(const std::string& caption);
  void setDescription(const std::string& description);
  std::string getDescription() const;
  void setPicture(const std::string& picture);
  // Stores one text per friend id, in order, replacing earlier ones.
  void setFriends(const std::vector<std::string>& friends);
  // The texts in order; empty when "friends" holds no vector.
  std::vector<std::string> getFriends() const;
};

}  // namespace facebook
}  // namespace social
