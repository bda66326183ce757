// What happens when the program must stop on an internal fault: it ends at
// once. This replaces libstdc++'s verbose handler, which would print the
// fault's type name to a console the program does not have and, for that,
// link in a C++ name demangler (45 KB of the exe).
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
