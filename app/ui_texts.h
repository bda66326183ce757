// The window's own texts, GBK bytes, shared by both front-ends.
#pragma once

namespace ktv::ui {

inline constexpr char kPromoLabel[] =
    "\xCF\xB2\xBB\xB6\xCD\xE6" "Varkesh" "\xB5\xC4\xB5\xE3\xBB\xF7\xB4\xCB\xB4\xA6";
inline constexpr char kDownloadMenu[] = "\xCF\xC2\xD4\xD8";                        // 下载
inline constexpr char kNetDiskRoute[] = "\xCD\xF8\xC5\xCC\xCF\xC2\xD4\xD8";        // 网盘下载
inline constexpr char kLine2Route[] = "\xCF\xC2\xD4\xD8\xCF\xDF\xC2\xB7" "2";      // 下载线路2
// 复制网盘下载地址
inline constexpr char kCopyNetDisk[] = "\xB8\xB4\xD6\xC6\xCD\xF8\xC5\xCC\xCF\xC2\xD4\xD8\xB5\xD8\xD6\xB7";
// 复制下载线路2地址
inline constexpr char kCopyLine2[] = "\xB8\xB4\xD6\xC6\xCF\xC2\xD4\xD8\xCF\xDF\xC2\xB7" "2" "\xB5\xD8\xD6\xB7";
inline constexpr char kResultsColumn[] = "\xB8\xE8\xC3\xFB";                       // 歌名
inline constexpr char kSearchButton[] = "\xCB\xD1\xCB\xF7";                        // 搜索
inline constexpr char kCancelButton[] = "\xC8\xA1\xCF\xFB";                        // 取消


// Names for screen readers only; the window's caption stays empty.
inline constexpr char kWindowName[] = "KTV Finder";
inline constexpr char kSearchBoxName[] = "\xCB\xD1\xCB\xF7\xB8\xE8\xC3\xFB";     // 搜索歌名
inline constexpr char kResultsListName[] = "\xCB\xD1\xCB\xF7\xBD\xE1\xB9\xFB";   // 搜索结果
inline constexpr char kStatusName[] = "\xD7\xB4\xCC\xAC";                         // 状态

}  // namespace ktv::ui
