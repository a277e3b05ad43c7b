/*
 * Wraps a user's value map and names the keys under which its fields are found.
 */
#include "social/facebook/GraphUser.h"

namespace social {
namespace facebook {

const std::string GraphUser::ID = "id";
const std::string GraphUser::NAME = "name";
const std::string GraphUser::FIRST_NAME = "first_name";
const std::string GraphUser::LAST_NAME = "last_name";
const std::string GraphUser::SCORE = "score";
const std::string GraphUser::INSTALLED = "installed";

GraphUser* GraphUser::create(const engine::Value& value) {
  GraphUser* user = new GraphUser();
  user->init(value);
  // Hands the reference from new to the autorelease pool, so a caller that keeps the user must
  // retain it.
  user->autorelease();
  return user;
}

std::string GraphUser::getId() const { return getString(ID); }

std::string GraphUser::getName() const { return getString(NAME); }

}  // namespace facebook
}  // namespace social
