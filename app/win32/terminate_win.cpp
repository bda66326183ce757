// What happens when the program must stop on an internal fault: it ends at
// once. This replaces libstdc++'s verbose handler, which would print the
// fault's type name to a console the program does not have and, for that,
// link in a C++ name demangler (45 KB of the exe); and the library's throw
// helpers, whose exception types would bring in a second copy of std::string
// and its error texts (over 40 KB). The program catches nothing, so each of
// these ended it through std::terminate before; now it ends here.
#include <bits/functexcept.h>

#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx

namespace std {

void __throw_bad_alloc() { std::abort(); }
void __throw_bad_array_new_length() { std::abort(); }
void __throw_bad_function_call() { std::abort(); }
void __throw_length_error(const char*) { std::abort(); }
void __throw_logic_error(const char*) { std::abort(); }
void __throw_out_of_range(const char*) { std::abort(); }
void __throw_out_of_range_fmt(const char*, ...) { std::abort(); }
void __throw_invalid_argument(const char*) { std::abort(); }
void __throw_system_error(int) { std::abort(); }

}  // namespace std
