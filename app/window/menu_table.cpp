// The items of the window's menus; see menu_table.h.
#include "app/window/menu_table.h"

namespace ktv {
namespace {

constexpr DownloadMenuItem kDownloadMenu[] = {
    {MenuChoice::NetDisk, ui::kNetDiskRoute, false},
    {MenuChoice::Line2, ui::kLine2Route, false},
    {MenuChoice::CopyNetDisk, ui::kCopyNetDisk, true},
    {MenuChoice::CopyLine2, ui::kCopyLine2, false},
};

// 改写没有找到的歌名 sits last, below its own separator, so the items above
// keep the places users know them at.
constexpr ListMenuItem kListMenu[] = {
    {ListMenuChoice::OpenList, ui::kOpenList, &ui::kOpenListShortcut, false, nullptr, nullptr},
    {ListMenuChoice::FirstOnly, ui::kListFirstOnly, nullptr, false, nullptr,
     &ListMenuState::firstOnly},
    {ListMenuChoice::CopyNotFound, ui::kCopyNotFound, nullptr, true,
     &ListMenuState::canCopyNotFound, nullptr},
    {ListMenuChoice::RetryFailed, ui::kRetryFailed, nullptr, false,
     &ListMenuState::canRetryFailed, nullptr},
    {ListMenuChoice::SelectNotOpened, ui::kSelectNotOpened, nullptr, false,
     &ListMenuState::canSelectNotOpened, nullptr},
    {ListMenuChoice::Export, ui::kExportList, &ui::kExportShortcut, true,
     &ListMenuState::canExport, nullptr},
    {ListMenuChoice::Forgiving, ui::kForgiving, nullptr, true, nullptr,
     &ListMenuState::forgiving},
};

}  // namespace

std::span<const DownloadMenuItem> DownloadMenuItems() { return kDownloadMenu; }
std::span<const ListMenuItem> ListMenuItems() { return kListMenu; }

}  // namespace ktv
