// The words of the status line below the list, GBK, the same in both
// front-ends: what a request is doing, what it found, and why it failed.
#pragma once

#include "text/text.h"
#include "web/request_status.h"

namespace ktv::status {

Text Searching(const Text& title);
Text Found(int rows);
Text FoundMore(int rows, int listed);  // more rows than the list holds
Text NoResults(const Text& title);
// A title that found nothing as written, found as `searched`: "没有找到“T”，
// 改搜“S”：" before Found or FoundMore; SearchedAsNote is the command line's.
Text SearchedAs(const Text& title, const Text& searched);
Text SearchedAsNote(const Text& title, const Text& searched);
Text SearchFailed(const RequestStatus& why);
Text Cancelled();
Text Opening();
Text OpenFailed(const RequestStatus& why);
Text Opened();
Text NoLink(const Text& routeName);  // "这首歌没有<route>链接"
Text BadAddress();
Text NoBrowser(const Text& url);
// Routes over several rows: progress, and the sum once all have ended.
Text FetchingAddresses(int ended, int total);  // "正在取得下载地址 k/N…" and the stop hint
Text OpenedPages(int opened);                  // "已打开 N 个下载页"
Text CopiedAddresses(int copied);              // "已复制 N 个下载地址"
// What follows either sum: "，M 首没有链接" and "，K 个失败", each only when not 0.
Text RoutesTail(int noLink, int failed);
// The yes/no question before more pages than a glance can check are opened.
Text ConfirmOpenPages(int pages);              // "将在浏览器中打开 N 个下载页，继续吗？"
// A command waits for earlier requests to let go before it starts its own.
Text WaitingForRequests();                     // "正在等待之前的请求结束…" and the stop hint
// The catalogue asked for a pause; the request waits it out, then asks again.
Text BusyRetrying(int seconds);                // "曲库繁忙，N 秒后重试…" and the stop hint
Text BusyRetryNote(int seconds);               // "曲库繁忙，N 秒后重试…", for the command line
// The command line's notes on a row whose link columns stay empty.
Text RowFailed(const Text& id, const RequestStatus& why);
// A title of a song list whose search failed, and why.
Text ListTitleFailed(const Text& title, const RequestStatus& why);
Text RowBadAddress(const Text& id, const Text& routeName);

// The song list in the window.
Text ListReady(int titles);                    // "歌单共 N 首歌名，按 Enter 或点“搜索”搜索"
Text ListSearching(int ended, int total);      // "正在搜索歌单 k/N…" and the stop hint
// The sum once a list has been searched: titles with rows, with none, that
// failed, and that were never asked (a cancel), the last three only when not
// 0; after the found ones, how many of them a forgiving form found, when not 0.
Text ListSum(int titles, int found, int notFound, int failed, int unsearched, int rewritten = 0);
// A list stopped because the catalogue seemed down: "曲库似乎无法访问：…"
// with the reason, and "，N 首没有搜索" for the titles not asked.
Text CatalogueDown(const RequestStatus& why, int unasked);
// The same in the window: the reason, then the list's sum in brackets.
Text ListSumDown(const RequestStatus& why, int titles, int found, int notFound, int failed,
                 int unasked);
Text ListSkippedLong(int lines);               // "，跳过 N 行过长的歌名"
Text ListSkippedUnreadable(int lines);         // "，跳过 N 行无法读取的歌名（…）"
Text ListTooLarge(int megabytes);        // the list's limit, in MB
Text ListNotText();
Text ListTooMany(int most);              // the list's limit, in titles
Text ListNoTitles();
Text ListUnreadable(const Text& path);
Text CopiedNotFound(int titles);
Text SelectedNotOpened(int rows);
Text Exported(int rows, const Text& path);
Text ExportFailed(const Text& why);
Text OpenedNotSaved(const Text& why);   // "，没有记下已打开的歌：…"
Text SettingNotSaved(const Text& why);  // "没有记住这项设置：…"

// Whether a request's answer is one to use: it arrived whole with a status
// below 400.
bool Usable(const RequestStatus& status);

}  // namespace ktv::status
