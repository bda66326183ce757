// How GoogleTest prints Text and Bytes: quoted, with \x escapes for bytes
// outside printable ASCII. GoogleTest finds PrintTo by argument-dependent
// lookup, so every test that compares or prints these types includes this.
#pragma once

#include <iosfwd>

#include "text/text.h"

namespace ktv {

void PrintTo(const Text& text, std::ostream* os);
void PrintTo(const Bytes& bytes, std::ostream* os);

}  // namespace ktv
