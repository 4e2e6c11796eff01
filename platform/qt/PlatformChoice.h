// The window system Qt is to use, chosen before it starts: Qt's own order,
// each choice probed in turn (DisplayProbe.h) within an even part of the
// start's time left, and the first that answers named to Qt in
// QT_QPA_PLATFORM. The choice's state goes into the start's record
// (StartRecord.h), which the watch and the held messages read.
#pragma once

#include <QByteArray>

#include <string>

// Picks the first choice whose display answers, or ends the program with
// the one line.
void PickPlatform();
// Why Qt failed after all on the display picked.
std::string FailureOfQt();

// The names the one line gives a display by.
std::string Quoted(const QByteArray& Text);
QByteArray WaylandDisplayName();
// The plugin's name in one of QT_QPA_PLATFORM's choices, and its kind.
QByteArray PluginName(const QByteArray& Choice);
bool IsXcb(const QByteArray& Name);
bool IsWayland(const QByteArray& Name);
