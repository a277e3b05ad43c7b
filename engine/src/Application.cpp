/*
 * Keeps a pointer to the most recently constructed Application and turns message boxes into a log
 * line plus a Headless record.
 */
#include "engine/Application.h"

#include "engine/Headless.h"
#include "engine/Log.h"

namespace engine {

namespace {
Application* g_application = nullptr;
}  // namespace

Application::Application() {
  if (g_application) log("Application: a second application replaces the first");
  g_application = this;
}

Application::~Application() {
  // An application that has been replaced must not clear its successor's registration.
  if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

void messageBox(const std::string& message, const std::string& title) {
  log("MessageBox: %s: %s", title.c_str(), message.c_str());
  Headless::recordMessageBox(title + ": " + message);
}

}  // namespace engine
