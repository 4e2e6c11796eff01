#include "platform/SysUtils.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/ToolkitStartup.h"

#include <QApplication>

#include <cctype>
#include <climits>
#include <unistd.h>

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {
QApplication* QtApplication = nullptr;
}

void PlatformStartup(int& argc, char** argv) {
  // The words as given, before the toolkit takes its own options out of them.
  InitCommandLine(argc, argv);
  QtApplication = CreateToolkitApplication(argc > 0 ? argv[0] : nullptr);
  // Only the main form's closing ends the loop, never a hidden dialog.
  QApplication::setQuitOnLastWindowClosed(false);
  Application = new TApplication;
  Screen = new TScreen;
}

void PlatformShutdown() {
  delete Application;
  Application = nullptr;
  delete Screen;
  Screen = nullptr;
  delete QtApplication;
  QtApplication = nullptr;
}

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() = default;

void TApplication::Initialize() {}

void TApplication::Run() {
  if (!FMainForm) return;
  FMainForm->Show();
  QApplication::exec();
}

void TApplication::DestroyForms() {
  DestroyComponents();
  FMainForm = nullptr;
}

std::string ApplicationTitleOf(const std::string& Path) {
  std::string name = Path.substr(Path.find_last_of('/') + 1);
  name = name.substr(0, name.find('.'));
  for (std::size_t i = 1; i < name.size(); ++i)
    name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  return name;
}

std::string TApplication::Title() const {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  return ApplicationTitleOf(length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string());
}
