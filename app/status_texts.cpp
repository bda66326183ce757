// Status line texts. GBK bytes; the Chinese of each is in its comment.
#include "app/status_texts.h"

#include <string>

#include "app/ui_texts.h"

namespace ktv::status {
namespace {

// Quoted wraps a text in this pair. It is used for titles and for the cancel button's text.
constexpr char kOpenQuote[] = "\xA1\xB0";   // “
constexpr char kCloseQuote[] = "\xA1\xB1";  // ”
constexpr char kSearching[] = "\xD5\xFD\xD4\xDA\xCB\xD1\xCB\xF7";  // 正在搜索
// While a request runs: "…  按 Esc 或点“<the button's cancel text>”停止".
constexpr char kStopHintBefore[] = "\xA1\xAD  \xB0\xB4 Esc \xBB\xF2\xB5\xE3";  // …  按 Esc 或点
// StopHint puts the quoted ui::kCancelButton between kStopHintBefore and this text, so the hint
// names the same words the button shows.
constexpr char kStopHintAfter[] = "\xCD\xA3\xD6\xB9";                          // 停止
// Each Before/After pair takes a number between its parts. The trailing space of one and the
// leading space of the other set the digits apart. For example, Found(3) gives kFoundBefore, "3",
// then kFoundAfter.
constexpr char kFoundBefore[] = "\xD5\xD2\xB5\xBD ";                            // 找到
constexpr char kFoundAfter[] = " \xB8\xF6\xBD\xE1\xB9\xFB";                     // 个结果
constexpr char kNoResults[] = "\xC3\xBB\xD3\xD0\xD5\xD2\xB5\xBD";  // 没有找到
constexpr char kSearchFailed[] = "\xCB\xD1\xCB\xF7\xCA\xA7\xB0\xDC\xA3\xBA";    // 搜索失败：
constexpr char kCancelled[] = "\xD2\xD1\xC8\xA1\xCF\xFB";                       // 已取消
constexpr char kOpening[] = "\xD5\xFD\xD4\xDA\xB4\xF2\xBF\xAA\xCF\xC2\xD4\xD8\xD2\xB3";  // 正在打开下载页
constexpr char kOpenFailed[] = "\xB4\xF2\xBF\xAA\xCF\xC2\xD4\xD8\xD2\xB3\xCA\xA7\xB0\xDC\xA3\xBA";  // 打开下载页失败：
// 已在浏览器中打开下载页
constexpr char kOpened[] =
    "\xD2\xD1\xD4\xDA\xE4\xAF\xC0\xC0\xC6\xF7\xD6\xD0\xB4\xF2\xBF\xAA\xCF\xC2\xD4\xD8\xD2\xB3";
constexpr char kNoLinkBefore[] = "\xD5\xE2\xCA\xD7\xB8\xE8\xC3\xBB\xD3\xD0";  // 这首歌没有
constexpr char kNoLinkAfter[] = "\xC1\xB4\xBD\xD3";                         // 链接
// 下载地址无效，没有打开
constexpr char kBadAddress[] =
    "\xCF\xC2\xD4\xD8\xB5\xD8\xD6\xB7\xCE\xDE\xD0\xA7\xA3\xAC\xC3\xBB\xD3\xD0\xB4\xF2\xBF\xAA";
constexpr char kNoBrowser[] = "\xCE\xDE\xB7\xA8\xB4\xF2\xBF\xAA\xE4\xAF\xC0\xC0\xC6\xF7\xA3\xBA";  // 无法打开浏览器：

// 正在取得下载地址
constexpr char kFetching[] =
    "\xD5\xFD\xD4\xDA\xC8\xA1\xB5\xC3\xCF\xC2\xD4\xD8\xB5\xD8\xD6\xB7 ";
constexpr char kOpenedBefore[] = "\xD2\xD1\xB4\xF2\xBF\xAA ";             // 已打开
constexpr char kPagesAfter[] = " \xB8\xF6\xCF\xC2\xD4\xD8\xD2\xB3";          // 个下载页
constexpr char kCopiedBefore[] = "\xD2\xD1\xB8\xB4\xD6\xC6 ";             // 已复制
constexpr char kAddressesAfter[] = " \xB8\xF6\xCF\xC2\xD4\xD8\xB5\xD8\xD6\xB7";  // 个下载地址
// RoutesTail starts each part it adds with this mark.
constexpr char kComma[] = "\xA3\xAC";                                      // ，
constexpr char kNoLinkRows[] = " \xCA\xD7\xC3\xBB\xD3\xD0\xC1\xB4\xBD\xD3";  // 首没有链接
constexpr char kFailedRows[] = " \xB8\xF6\xCA\xA7\xB0\xDC";                  // 个失败
// 将在浏览器中打开
constexpr char kConfirmBefore[] =
    "\xBD\xAB\xD4\xDA\xE4\xAF\xC0\xC0\xC6\xF7\xD6\xD0\xB4\xF2\xBF\xAA ";
// 个下载页，继续吗？
constexpr char kConfirmAfter[] =
    " \xB8\xF6\xCF\xC2\xD4\xD8\xD2\xB3\xA3\xAC\xBC\xCC\xD0\xF8\xC2\xF0\xA3\xBF";
// 正在等待之前的请求结束
constexpr char kWaiting[] =
    "\xD5\xFD\xD4\xDA\xB5\xC8\xB4\xFD\xD6\xAE\xC7\xB0\xB5\xC4\xC7\xEB\xC7\xF3\xBD\xE1\xCA\xF8";

// These are the failure reasons; Reason picks one from a RequestStatus outcome.
constexpr char kRefused[] = "\xC7\xFA\xBF\xE2\xBE\xDC\xBE\xF8\xC1\xAC\xBD\xD3";  // 曲库拒绝连接
constexpr char kHostNotFound[] =
    "\xD5\xD2\xB2\xBB\xB5\xBD\xC7\xFA\xBF\xE2\xB7\xFE\xCE\xF1\xC6\xF7";  // 找不到曲库服务器
constexpr char kTimedOut[] =
    "\xC7\xFA\xBF\xE2\xC3\xBB\xD3\xD0\xBB\xD8\xD3\xA6\xA3\xA8\xB3\xAC\xCA\xB1\xA3\xA9";  // 曲库没有回应（超时）
constexpr char kTls[] = "\xB0\xB2\xC8\xAB\xC1\xAC\xBD\xD3\xCA\xA7\xB0\xDC";    // 安全连接失败
constexpr char kLost[] = "\xC1\xAC\xBD\xD3\xD6\xD0\xB6\xCF";                  // 连接中断
constexpr char kUnsafe[] = "\xC7\xEB\xC7\xF3\xB5\xD8\xD6\xB7\xCE\xDE\xD0\xA7";  // 请求地址无效
// kHttpError, kBadRedirect and kEmptyAnswer end in a space because Reason appends a number right
// after them.
constexpr char kHttpError[] = "\xC7\xFA\xBF\xE2\xB7\xB5\xBB\xD8\xB4\xED\xCE\xF3 ";  // 曲库返回错误
constexpr char kTooLarge[] =
    "\xC7\xFA\xBF\xE2\xB5\xC4\xBB\xD8\xB4\xF0\xCC\xAB\xB4\xF3";  // 曲库的回答太大
constexpr char kTooManyRedirects[] =
    "\xC7\xFA\xBF\xE2\xD6\xD8\xB6\xA8\xCF\xF2\xCC\xAB\xB6\xE0\xB4\xCE";  // 曲库重定向太多次
constexpr char kBadRedirect[] =
    "\xC7\xFA\xBF\xE2\xB5\xC4\xD6\xD8\xB6\xA8\xCF\xF2\xCE\xDE\xD0\xA7 ";  // 曲库的重定向无效
constexpr char kEmptyAnswer[] =
    "\xC7\xFA\xBF\xE2\xB5\xC4\xBB\xD8\xB4\xF0\xCA\xC7\xBF\xD5\xB5\xC4 ";  // 曲库的回答是空的
// The leading mark lets FoundMore continue the sentence that Found begins.
constexpr char kListedOnly[] = "\xA3\xAC\xD6\xBB\xC1\xD0\xB3\xF6\xC7\xB0 ";  // ，只列出前
constexpr char kListedAfter[] = " \xB8\xF6";  // 个
constexpr char kOtherError[] = "\xCD\xF8\xC2\xE7\xB4\xED\xCE\xF3 ";             // 网络错误

// std::to_string gives ASCII digits, with a leading '-' when the number is negative. ASCII bytes
// are the same in GBK, so they can join the GBK texts directly.
Text Number(long long n) { return Text(std::to_string(n).c_str()); }

Text Quoted(const Text& text) { return Text(kOpenQuote) + text + kCloseQuote; }

// This is appended to every text shown while something can be stopped: Searching, Opening,
// FetchingAddresses and WaitingForRequests.
Text StopHint() { return Text(kStopHintBefore) + Quoted(ui::kCancelButton) + kStopHintAfter; }

// Answered, BadRedirect and EmptyAnswer append why.httpStatus. For example, Answered with 503
// gives kHttpError followed by "503". Failed, and any value the switch does not match, leave the
// switch and report why.error after kOtherError.
Text Reason(const RequestStatus& why) {
  switch (why.outcome) {
    case RequestOutcome::Answered:
      return Text(kHttpError) + Number(why.httpStatus);
    case RequestOutcome::Cancelled:
      return kCancelled;
    case RequestOutcome::TimedOut:
      return kTimedOut;
    case RequestOutcome::ConnectionRefused:
      return kRefused;
    case RequestOutcome::HostNotFound:
      return kHostNotFound;
    case RequestOutcome::TlsFailed:
      return kTls;
    case RequestOutcome::ConnectionLost:
      return kLost;
    case RequestOutcome::UnsafeInput:
      return kUnsafe;
    case RequestOutcome::TooLarge:
      return kTooLarge;
    case RequestOutcome::TooManyRedirects:
      return kTooManyRedirects;
    case RequestOutcome::BadRedirect:
      return Text(kBadRedirect) + Number(why.httpStatus);
    case RequestOutcome::EmptyAnswer:
      return Text(kEmptyAnswer) + Number(why.httpStatus);
    case RequestOutcome::Failed:
      break;
  }
  return Text(kOtherError) + Number(why.error);
}

}  // namespace

Text Searching(const Text& title) { return Text(kSearching) + Quoted(title) + StopHint(); }
Text Found(int rows) { return Text(kFoundBefore) + Number(rows) + kFoundAfter; }
// FoundMore(250, 200) gives the Found(250) text, then kListedOnly, "200" and kListedAfter.
Text FoundMore(int rows, int listed) {
  return Found(rows) + kListedOnly + Number(listed) + kListedAfter;
}
Text NoResults(const Text& title) { return Text(kNoResults) + Quoted(title); }
Text SearchFailed(const RequestStatus& why) { return Text(kSearchFailed) + Reason(why); }
Text Cancelled() { return kCancelled; }
Text Opening() { return Text(kOpening) + StopHint(); }
Text OpenFailed(const RequestStatus& why) { return Text(kOpenFailed) + Reason(why); }
Text Opened() { return kOpened; }
Text NoLink(const Text& routeName) { return Text(kNoLinkBefore) + routeName + kNoLinkAfter; }
Text BadAddress() { return kBadAddress; }
Text NoBrowser(const Text& url) { return Text(kNoBrowser) + url; }
// Progress is shown as ended/total. For example, 3 of 10 requests done shows "3/10", followed by
// the stop hint.
Text FetchingAddresses(int ended, int total) {
  return Text(kFetching) + Number(ended) + "/" + Number(total) + StopHint();
}
Text OpenedPages(int opened) { return Text(kOpenedBefore) + Number(opened) + kPagesAfter; }
Text CopiedAddresses(int copied) {
  return Text(kCopiedBefore) + Number(copied) + kAddressesAfter;
}
// The result is empty when both counts are zero or below. Each positive count adds its own part,
// led by a comma. For example, RoutesTail(2, 0) gives the comma, "2" and kNoLinkRows, with no
// failed part.
Text RoutesTail(int noLink, int failed) {
  Text tail;
  if (noLink > 0) tail += Text(kComma) + Number(noLink) + kNoLinkRows;
  if (failed > 0) tail += Text(kComma) + Number(failed) + kFailedRows;
  return tail;
}
Text ConfirmOpenPages(int pages) { return Text(kConfirmBefore) + Number(pages) + kConfirmAfter; }
Text WaitingForRequests() { return Text(kWaiting) + StopHint(); }

// Only an Answered outcome can pass, and only below 400, so a 3xx answer counts as usable. For
// example, Answered with 404 is false, and BadRedirect with 302 is false whatever its status.
bool Usable(const RequestStatus& status) {
  return status.outcome == RequestOutcome::Answered && status.httpStatus < 400;
}

}  // namespace ktv::status
