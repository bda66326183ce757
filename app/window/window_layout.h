// The main window's layout, shared by both front-ends: outer size, each
// control's box, the font character heights, the list's column width, the
// popup menu's offset from the pointer, the colours, and where the window
// opens. Pixels at 96 DPI; the Windows front-end scales them to the window's
// DPI.
#pragma once

namespace ktv::layout {

struct Size {
  int w, h;
};
struct Box {
  int x, y, w, h;
};
struct Point {
  int x, y;
};
struct Colour {
  int r, g, b;
};

inline constexpr Size kWindow{1064, 616};  // outer size, frame included
inline constexpr Box kLabel{32, 48, 352, 48};
inline constexpr Box kList{8, 104, 1032, 448};
inline constexpr Box kButton{449, 47, 168, 48};
// The "歌单" button, right of the search button: opens the song-list menu.
inline constexpr Box kListButton{633, 47, 168, 48};
inline constexpr Box kEdit{184, 7, 704, 32};
// The status line, in the strip between the list and the window's bottom edge.
inline constexpr Box kStatus{8, 556, 1032, 20};

inline constexpr int kColumnWidth = 1000;  // the list's one column

// Character heights of the fonts (normal weight).
inline constexpr int kLabelFontPx = 16;
inline constexpr int kListFontPx = 29;
inline constexpr int kButtonFontPx = 16;
inline constexpr int kEditFontPx = 19;
inline constexpr int kStatusFontPx = 15;

// A request that ends sooner than this never shows the busy state (the
// 取消 button, the busy cursor, the emptied list): a flash is no news, and
// each of them would be painted twice for nothing.
inline constexpr int kBusyShownAfterMs = 50;

// The download menu pops up this far right of and below the pointer.
inline constexpr int kMenuOffset = 3;

inline constexpr Colour kPromoText{255, 0, 0};  // the label's text, on the window's own background
// The list and the search box: black on white whatever the desktop's theme.
inline constexpr Colour kFieldText{0, 0, 0};
inline constexpr Colour kFieldBackground{255, 255, 255};

// The top left corner of a window of size `outer` centred in the work area
// `area`, never past the area's top or left edge.
constexpr Point CentreIn(Box area, Size outer) {
  const int dx = (area.w - outer.w) / 2;
  const int dy = (area.h - outer.h) / 2;
  return {area.x + (dx > 0 ? dx : 0), area.y + (dy > 0 ? dy : 0)};
}

// The scale the window is shown at, in parts of `base` (a DPI over 96, say):
// `scale` itself where the scaled window fits `avail` (the work area, in the
// same pixels as the scaled window), else the largest scale at which it
// does, both sides scaled alike.
constexpr int FitScale(int scale, int base, Size avail) {
  int s = scale;
  if (static_cast<long long>(kWindow.w) * s > static_cast<long long>(avail.w) * base) {
    s = static_cast<int>(static_cast<long long>(avail.w) * base / kWindow.w);
  }
  if (static_cast<long long>(kWindow.h) * s > static_cast<long long>(avail.h) * base) {
    s = static_cast<int>(static_cast<long long>(avail.h) * base / kWindow.h);
  }
  return s < 1 ? 1 : s;
}

}  // namespace ktv::layout
