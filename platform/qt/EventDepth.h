// The application object, which counts the events it is delivering
// (Backend.h: HandlingToolkitEvent), so that a widget freed inside one of
// them waits for its end.
#pragma once

class QApplication;

// Made once, by the start (Startup.cpp); Qt keeps Argc and Argv for good.
QApplication* NewToolkitApplication(int& Argc, char** Argv);
