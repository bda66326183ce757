// Resource and control ids shared by the .rc file and the window code, and
// the main window's class name, by which other programs find the window.
#pragma once

#define KTV_MAIN_WINDOW_CLASS L"KtvFinderMainWindow"

#define IDI_KTVFINDER 1

#define IDC_PROMO_LABEL 101
#define IDC_RESULTS 102
#define IDC_SEARCH 103
#define IDC_SEARCH_BOX 104
#define IDC_STATUS 105
#define IDC_LIST_BUTTON 106

// The download menu: this plus the MenuChoice of the item (201 to 204).
#define IDM_DOWNLOAD_FIRST_ITEM 200

// The song-list menu: this plus the ListMenuChoice of the item.
#define IDM_LIST_FIRST_ITEM 300
