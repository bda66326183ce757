// Whether a URL or a header text can be put on the wire as it stands: a CR or
// LF that does not end a header line, or any other control byte, would let
// whoever wrote the text start a header or a body of their own.
#pragma once

#include "text/text.h"

namespace ktv {

// Text meant for one line (a URL, a proxy, a cookie text): no byte below 0x20
// and no DEL.
bool IsSafeLineText(const Text& text);

// CR only as the first byte of a CR LF, LF only as its second, and no other
// control byte than TAB. The transports take the text apart at CR LF, so no
// line can start anywhere else.
bool IsSafeHeaderText(const Text& headers);

}  // namespace ktv
