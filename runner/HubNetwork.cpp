#include "HubNetwork.h"

#include "Scenario.h"
#include "Trace.h"
#include "tessaroo/java/JavaVm.h"

namespace runner::detail {

const std::map<std::string, Account>& accountList() {
  static const std::map<std::string, Account> list = {
      {"Ada", {"1001", "Lovelace"}}, {"Ben", {"1002", "Okri"}}, {"Cy", {"1003", "Twombly"}}};
  return list;
}

const std::map<std::string, std::string>& accounts() {
  static const std::map<std::string, std::string> ids = [] {
    std::map<std::string, std::string> out;
    for (const auto& [name, account] : accountList()) out[name] = account.id;
    return out;
  }();
  return ids;
}

// Returned by reference so that login-as can assign to it; later readers see the new id.
std::string& playerId() {
  static std::string id = "1001";
  return id;
}

std::string nameOf(const std::string& id) {
  for (const auto& entry : accounts()) {
    if (entry.second == id) return entry.first;
  }
  return id;
}

// "" can stand for failure because no account has an empty id.
std::string friendId(const ScenarioStep& step, std::string* error) {
  if (step.args.size() != 1) {
    *error = step.command + " needs one account: Ada, Ben or Cy";
    return "";
  }
  auto it = accounts().find(step.args[0]);
  if (it == accounts().end()) {
    *error = "no account named " + Trace::quote(step.args[0]) + " (Ada, Ben or Cy)";
    return "";
  }
  return it->second;
}

bool jvmReady() { return tessaroo::java::JavaVm::get() != nullptr; }

}  // namespace runner::detail
