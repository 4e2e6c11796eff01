// Basic types shared by every platform unit: key codes, colours, cursors, shift
// state and the event signatures. Nothing here depends on a toolkit.
#pragma once

#include <cstdint>
#include <functional>

using Word = std::uint16_t;

class TObject {
public:
  virtual ~TObject() = default;
};

// Virtual-key codes, as the key-up handlers receive them; Windows has its own.
#ifdef _WIN32
#include <windows.h>
#else
constexpr Word VK_BACK = 8;
constexpr Word VK_TAB = 9;
constexpr Word VK_RETURN = 13;
constexpr Word VK_SHIFT = 16;
constexpr Word VK_CONTROL = 17;
constexpr Word VK_MENU = 18;
constexpr Word VK_ESCAPE = 27;
constexpr Word VK_SPACE = 32;
constexpr Word VK_F1 = 112;
#endif

// Shift state: a set of these flags.
using TShiftState = std::uint8_t;
constexpr TShiftState ssShift = 1;
constexpr TShiftState ssAlt = 2;
constexpr TShiftState ssCtrl = 4;

// Colours: 0x00BBGGRR, or a system colour with the high bit set.
using TColor = std::int32_t;
constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clAqua = 0x00FFFF00;
constexpr TColor clBlack = 0x00000000;
constexpr TColor clWhite = 0x00FFFFFF;

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crIBeam = -4;
constexpr TCursor crHourGlass = -11;

enum class TPosition { poDesigned, poScreenCenter };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
