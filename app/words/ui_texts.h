// Every text the user sees, written once, in one table: the window, the
// menu and the status line. The source is UTF-8; each text is turned into
// GBK, the core's charset, the first time any text is asked for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/text.h"

namespace ktv::ui {

// Name, text. "%1" and "%2" stand for what Fill puts in.
#define KTV_UI_TEXTS(X)                                               \
  /* the window */                                                    \
  X(kPromoLabel, "喜欢玩Varkesh的点击此处")                           \
  X(kDownloadMenu, "下载")                                            \
  X(kNetDiskRoute, "网盘下载")                                        \
  X(kLine2Route, "下载线路2")                                         \
  X(kCopyNetDisk, "复制网盘下载地址")                                 \
  X(kCopyLine2, "复制下载线路2地址")                                  \
  X(kResultsColumn, "歌名")                                           \
  X(kSearchButton, "搜索")                                            \
  X(kCancelButton, "取消")                                            \
  X(kCutTitleEnd, "…") /* ends a title cut short for the list */       \
  /* the song list: its button, menu, dialogs and the mark of a row */ \
  X(kListButton, "歌单")                                              \
  X(kOpenList, "打开歌单…")                                           \
  X(kListFirstOnly, "每首只取第一个结果")                             \
  X(kCopyNotFound, "复制没有找到的歌名")                              \
  X(kRetryFailed, "重试失败的歌名")                                   \
  X(kSelectNotOpened, "选择未打开的行")                               \
  X(kExportList, "导出列表…")                                         \
  X(kForgiving, "改写没有找到的歌名") /* a check item, on by default */ \
  X(kOpenListDialog, "打开歌单")                                      \
  X(kExportDialog, "导出列表")                                        \
  X(kListFiles, "歌单（每行一首歌名）")                               \
  X(kCsvFiles, "CSV 表格")                                            \
  X(kTsvFiles, "TSV 表格")                                            \
  X(kTxtFiles, "歌名文本")                                            \
  X(kAllFiles, "所有文件")                                            \
  X(kOpenedMark, "〔已打开〕")                                        \
  X(kListInBox, "〔歌单：%1 首歌名〕")                                \
  X(kListRowQuery, "【%1】 ") /* before a song list's row: its title searched */ \
  X(kListRowQueryAs, "【%1 → %2】 ") /* the same, found as the form %2 */ \
  X(kOpenListShortcut, "Ctrl+O") /* beside 打开歌单… in the menu */   \
  X(kExportShortcut, "Ctrl+S")   /* beside 导出列表… */                \
  /* names for screen readers only; the window's caption stays empty */ \
  X(kWindowName, "KTV Finder")                                        \
  X(kSearchBoxName, "搜索歌名")                                       \
  X(kResultsListName, "搜索结果")                                     \
  X(kStatusName, "状态")                                              \
  /* the status line */                                               \
  X(kStopHint, "…  按 Esc 或点“%1”停止")                              \
  X(kSearching, "正在搜索“%1”")                                       \
  X(kFound, "找到 %1 个结果")                                         \
  X(kListedOnly, "，只列出前 %1 个")                                  \
  X(kNoResults, "没有找到“%1”")                                       \
  X(kSearchedAs, "没有找到“%1”，改搜“%2”：") /* before 找到 N 个结果 */ \
  X(kSearchFailed, "搜索失败：%1")                                    \
  X(kCancelled, "已取消")                                             \
  X(kOpening, "正在打开下载页")                                       \
  X(kOpenFailed, "打开下载页失败：%1")                                \
  X(kOpened, "已在浏览器中打开下载页")                                \
  X(kNoLink, "这首歌没有%1链接")                                      \
  X(kBadAddress, "下载地址无效，没有打开")                            \
  X(kNoBrowser, "无法打开浏览器：%1")                                 \
  /* routes over several rows: progress, the question, the sum */     \
  X(kFetching, "正在取得下载地址 %1/%2")                              \
  X(kConfirmOpenPages, "将在浏览器中打开 %1 个下载页，继续吗？")      \
  X(kOpenedPages, "已打开 %1 个下载页")                               \
  X(kCopiedAddresses, "已复制 %1 个下载地址")                         \
  X(kNoLinkRows, "，%1 首没有链接")                                   \
  X(kFailedRows, "，%1 个失败")                                       \
  X(kWaiting, "正在等待之前的请求结束")                               \
  /* the song list in the status line */                              \
  X(kListReady, "歌单共 %1 首歌名，按 Enter 或点“%2”搜索")            \
  X(kListSearching, "正在搜索歌单 %1/%2")                             \
  X(kListSum, "歌单 %1 首：%2 首找到结果")                            \
  X(kListRewritten, "，%1 首改写后找到")                             \
  X(kListNotFound, "，%1 首没有找到")                                 \
  X(kListFailed, "，%1 首失败")                                       \
  X(kListUnsearched, "，%1 首没有搜索（已取消）")                     \
  X(kListSkippedLong, "，跳过 %1 行过长的歌名")                       \
  X(kCatalogueDown, "曲库似乎无法访问：%1") /* a list stopped after failures in a row */ \
  X(kListNotAsked, "，%1 首没有搜索")                                 \
  X(kListDownSum, "%1（%2）") /* kCatalogueDown, then the list's sum */ \
  X(kListSkippedUnreadable, "，跳过 %1 行无法读取的歌名（既不是 UTF-8 也不是 GBK）") \
  X(kListTooLarge, "歌单超过 %1 MB，没有搜索")                        \
  X(kListNotText, "歌单不是文本文件，没有搜索")                       \
  X(kListTooMany, "歌单超过 %1 首歌名，没有搜索")                     \
  X(kListNoTitles, "歌单里没有歌名")                                  \
  X(kListUnreadable, "无法读取歌单：%1")                              \
  X(kCopiedNotFound, "已复制 %1 个没有找到的歌名")                    \
  X(kSelectedNotOpened, "已选择 %1 个未打开的行")                     \
  X(kExported, "已导出 %1 行到 %2")                                   \
  X(kExportFailed, "导出失败：%1")                                    \
  X(kOpenedNotSaved, "，没有记下已打开的歌：%1")                      \
  X(kSettingNotSaved, "没有记住这项设置：%1")                         \
  /* the catalogue asked for a pause: the countdown, the command line's note */ \
  X(kBusyRetry, "曲库繁忙，%1 秒后重试")                              \
  X(kBusyRetryNote, "曲库繁忙，%1 秒后重试…")                         \
  /* the command line's note for a row whose links it could not get */ \
  X(kRowFailed, "取得下载页失败（id %1）：%2")                        \
  X(kListTitleFailed, "搜索“%1”失败：%2")                             \
  X(kSearchedAsNote, "没有找到“%1”，改搜“%2”找到结果")                \
  X(kRowBadAddress, "下载地址无效，没有列出（id %1，%2）")            \
  /* why a request failed, after "搜索失败：" or "打开下载页失败：" */ \
  X(kRefused, "曲库拒绝连接")                                         \
  X(kHostNotFound, "找不到曲库服务器")                                \
  X(kTimedOut, "曲库没有回应（超时）")                                \
  X(kTls, "安全连接失败")                                             \
  X(kBadCertificate, "（证书无效）")                                  \
  X(kLost, "连接中断")                                                \
  X(kUnsafe, "请求地址无效")                                          \
  X(kHttpError, "曲库返回错误 %1")                                    \
  X(kTooLarge, "曲库的回答太大")                                      \
  X(kTooManyRedirects, "曲库重定向太多次")                            \
  X(kBadRedirect, "曲库的重定向无效 %1")                              \
  X(kEmptyAnswer, "曲库的回答是空的 %1")                              \
  X(kInsecureRedirect, "曲库要从安全连接转到不加密的地址，已拒绝")    \
  X(kProxyLogin, "代理服务器要求登录（407）")                         \
  X(kBusy, "曲库繁忙 %1")                                             \
  X(kBusyWait, "曲库繁忙 %1，要求等待 %2 秒")                         \
  X(kOtherError, "网络错误 %1")                                       \
  /* the command line's refusals of a song list, after "ktvfinder: " */ \
  X(kStandardInput, "标准输入")                                       \
  X(kFileSays, "%1：%2") /* the file named, then one of the list's refusals */ \
  X(kListLineTooLong, "第 %1 行的歌名过长，跳过")                      \
  X(kListLineUnreadable, "第 %1 行既不是 UTF-8 也不是 GBK，跳过")     \
  /* the command line's own messages, after "ktvfinder: "; option names, */ \
  /* paths and the system's details stay as they are */                \
  X(kTryHelp, "用法见“ktvfinder --help”。")                            \
  X(kOptionNeedsFile, "%1 后面要写一个文件")                           \
  X(kOptionNeedsAddress, "%1 后面要写曲库地址")                        \
  X(kOptionNeedsProxy, "%1 后面要写 主机:端口")                        \
  X(kOptionNeedsValue, "%1 后面要写一个值")                            \
  X(kValueRefused, "不能使用 %2 给出的“%1”") /* then "：" and why */      \
  X(kVariableRefused, "不能使用 %1 的值")                              \
  X(kUnknownOption, "未知的选项“%1”")                                  \
  X(kUnexpectedArgument, "多余的参数“%1”")                             \
  X(kSearchOptionsAlone, "--links、--json 和 --first 要与 --search 或 --search-file 一起用") \
  X(kOneSearchAtATime, "--search 和 --search-file 一次只能用一个")     \
  X(kEmptyTitle, "--search 后面的歌名不能是空的")                      \
  X(kEmptyListFile, "--search-file 后面要写一个文件（“-”：标准输入）") \
  X(kLinksWhich, "--links 只能是 netdisk、line2 或 both，不能是“%1”")  \
  X(kSaveNeeds, "--save 要与 --catalogue 地址 或 --proxy 主机:端口 一起用") \
  X(kCatalogueForm, "曲库地址写作 http://主机[:端口] 或 https://主机[:端口]。") \
  X(kProxyForm, "代理写作 主机:端口 或 http://主机:端口。")            \
  X(kSavedTo, "已保存到 %1")                                          \
  X(kCannotSave, "无法保存设置：%1")                                  \
  X(kNoSettingsFolder, "没有放设置文件的文件夹，请用 --config 指定一个") \
  X(kCannotWriteOutput, "无法写出结果：%1")                           \
  X(kListMissing, "找不到歌单文件")                                  \
  X(kListIsFolder, "歌单是一个文件夹，不是文件")                     \
  X(kNoDisplay, "没有可以显示窗口的屏幕（%1）；ktvfinder --search 和 --help 不需要屏幕") \
  X(kDisplayNotSet, "没有设置 DISPLAY")                                \
  X(kDisplayUnusable, "无法打开 DISPLAY=%1")                           \
  X(kNoWindowProgram, "找不到窗口程序（%1）")                     \
  X(kWindowProgramFailed, "无法启动窗口程序 %1：%2")                   \
  X(kPlacesJoin, "、") /* between the places looked in */                                                      \
  /* why a catalogue address or a proxy cannot be used, after "：" */   \
  X(kAddressEmpty, "它是空的")                                        \
  X(kAddressSpace, "它含有空格或控制字符")                            \
  X(kAddressNoScheme, "它不是以 http:// 或 https:// 开头")            \
  X(kAddressQuery, "它带有查询（?...）")                              \
  X(kAddressFragment, "它带有片段（#...）")                           \
  X(kAddressPath, "主机后面还有路径")                                 \
  X(kAddressUser, "它带有用户名或密码（@）")                          \
  X(kAddressIpv6, "不支持方括号里的 IPv6 地址，请用主机名或 IPv4 地址") \
  X(kHostMissing, "没有主机")                                         \
  X(kHostTooLong, "主机名超过 253 个字符")                            \
  X(kHostLetters, "主机名只能含字母、数字、点和连字符")               \
  X(kHostEmptyPart, "主机名的两个点之间是空的")                       \
  X(kHostPartTooLong, "主机名的一段超过 63 个字符")                   \
  X(kHostHyphen, "主机名的一段以连字符开头或结尾")                    \
  X(kPortRange, "端口必须是 1 到 65535 之间的数")                     \
  X(kProxyHttpOnly, "只支持 http:// 代理")                            \
  X(kProxyHostPort, "代理只写 主机:端口，不能有别的")                 \
  X(kProxyNoPort, "缺少 :端口")                                       \
  X(kOnOrOff, "只能是 on 或 off")                                     \
  /* the settings file's problems, after its path and "：" */          \
  X(kSettingsLine, "第 %1 行：%2")                                    \
  X(kSettingsNotUtf8, "不是 UTF-8 文本，整个文件都没有使用")          \
  X(kSettingsTooLarge, "文件超过 64 KB，整个文件都没有使用")          \
  X(kSettingsNotKeyValue, "“%1”不是“键 = 值”，跳过")                  \
  X(kSettingsUnknownKey, "未知的键“%1”，跳过")                        \
  X(kSettingsBadValue, "%2 不能用“%1”") /* then "：", why and kSkipped */ \
  X(kSkipped, "，跳过")                                               \
  X(kSettingsLeftUnreadable, "%1 无法作为设置文件读取（超过 64 KB、不是文件或无法读取），没有改动它") \
  X(kSettingsLeftNotUtf8, "%1 不是 UTF-8 文本，没有改动它")         \
  /* a proxy variable passed over, after "ktvfinder: " */              \
  X(kUnusedProxy, "%1 没有使用（%2），请求直接连接") /* %1: kValueGivenBy */ \
  X(kValueGivenBy, "%1 给出的“%2”")                                   \
  X(kProxyLoginUnsupported, "不支持代理登录")                                    \
  X(kProxyNotHostPort, "它不是 主机:端口")  \
  /* why a file the user named could not be written, after 导出失败： */ \
  X(kFileTrouble, "“%1”：%2")                                         \
  X(kWriteNoFolder, "文件夹不存在")                                   \
  X(kWriteNoPermission, "没有写入权限")                               \
  X(kWriteDiskFull, "磁盘已满")                                       \
  X(kWriteReadOnly, "磁盘是只读的")                                   \
  X(kWriteNotFile, "这不是一个普通文件，没有替换")                    \
  X(kWriteOther, "无法写入")

enum class TextId : unsigned short {
#define KTV_UI_TEXT_ID(name, utf8) name,
  KTV_UI_TEXTS(KTV_UI_TEXT_ID)
#undef KTV_UI_TEXT_ID
};

// One entry of the table; it reads as its GBK text wherever a Text is wanted.
struct UiText {
  TextId id;
  const Text& Gbk() const;
  std::string_view Utf8() const;
  operator const Text&() const { return Gbk(); }  // NOLINT: reads as the text it names
};

#define KTV_UI_TEXT_CONSTANT(name, utf8) inline constexpr UiText name{TextId::name};
KTV_UI_TEXTS(KTV_UI_TEXT_CONSTANT)
#undef KTV_UI_TEXT_CONSTANT

// Every entry, in table order (for tests and tools that walk the table).
std::size_t TextCount();
UiText TextAt(std::size_t index);

// The entry's GBK text with "%1" replaced by `first` and "%2" by `second`;
// what is put in is never read for markers again.
Text Fill(UiText entry, const Text& first, const Text& second = Text());
// The same over the entry's UTF-8 text, for what is written in UTF-8 (the
// command line's messages), so that a path GBK cannot hold stays whole.
std::string FillUtf8(UiText entry, std::string_view first, std::string_view second = {});

}  // namespace ktv::ui
