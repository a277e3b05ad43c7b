#pragma once
// The stand-in social network as the runner's social files see it: its accounts by the names
// scenarios use (Ada, Ben, Cy), the account the player signs in as (Ada unless a scenario signs in
// as another), and whether the JVM that holds the network runs. The account list is fixed; the
// player's account lasts the run. Main thread.

#include <map>
#include <string>

namespace runner {
struct ScenarioStep;
}

namespace runner::detail {

struct Account {
  std::string id;
  std::string lastName;
};
// By first name.
const std::map<std::string, Account>& accountList();
// First name to id.
const std::map<std::string, std::string>& accounts();
// The id the player signs in as.
std::string& playerId();
// The first name of an account id, the id itself for a stranger.
std::string nameOf(const std::string& id);
// The account the step names as its only argument; "" with `error` set when it names none.
std::string friendId(const ScenarioStep& step, std::string* error);
bool jvmReady();

}  // namespace runner::detail
