// The busy state's timing and the list held from painting; see busy_policy.h.
#include "app/window/busy_policy.h"

#include "app/window/window_layout.h"

namespace ktv {

void BusyPolicy::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    look_.RunBusyTimer(true, layout::kBusyShownAfterMs);
  } else {
    look_.RunBusyTimer(false, 0);
    Show(false);
  }
}

// A timer message already queued may still arrive after the request ended.
void BusyPolicy::OnTimer() {
  look_.RunBusyTimer(false, 0);
  if (busy_) Show(true);
}

void BusyPolicy::BeforeRowsDeleted(bool rowsShown) {
  if (!busy_ || shown_ || listHeld_ || !rowsShown) return;
  listHeld_ = true;
  look_.HoldListPainting(true);
}

// Shown or taken away, the list paints again: emptied by a request that has
// now run long enough, or left as it was by one that ended.
void BusyPolicy::Show(bool shown) {
  ReleaseList();
  if (shown == shown_) return;
  shown_ = shown;
  look_.ShowBusyLook(shown);
}

void BusyPolicy::ReleaseList() {
  if (!listHeld_) return;
  listHeld_ = false;
  look_.HoldListPainting(false);
}

}  // namespace ktv
