// The C++ library's helpers that throw its errors, defined by the program in
// place of the library's own (functexcept.o, and system_error.o's through
// the link's --wrap): those throw
// std::logic_error, std::runtime_error and their kin, which hold their
// message in a second, copy-on-write string implementation whose code and
// unwind tables (85 KB) the link would keep whole. Each helper here throws
// with the very message the library's would give, from what(), as a
// std::exception of the program's own; the errors that carry no message
// keep their standard types. Every helper of functexcept.o is defined, so
// that no link takes that member beside this one. The program catches these
// only as std::exception (platform/core/BlockingCall.cpp, the terminate
// handler in platform/win32/Startup.cpp) or as anything at all.
#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <exception>
#include <functional>
#include <new>
#include <string>
#include <typeinfo>

namespace __gnu_cxx {
// The library's own formatter for __throw_out_of_range_fmt (snprintf_lite.o):
// %s, %zu and %% only.
int __snprintf_lite(char* Buffer, std::size_t Size, const char* Format, va_list Arguments);
}  // namespace __gnu_cxx

namespace {

class TLibraryError : public std::exception {
public:
  explicit TLibraryError(const char* Message) : FMessage(Message) {}
  const char* what() const noexcept override { return FMessage.c_str(); }

private:
  std::string FMessage;
};

}  // namespace

namespace std {

void __throw_bad_exception() { throw bad_exception(); }
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_logic_error(const char* Message) { throw TLibraryError(Message); }
void __throw_domain_error(const char* Message) { throw TLibraryError(Message); }
void __throw_invalid_argument(const char* Message) { throw TLibraryError(Message); }
void __throw_length_error(const char* Message) { throw TLibraryError(Message); }
void __throw_out_of_range(const char* Message) { throw TLibraryError(Message); }
void __throw_runtime_error(const char* Message) { throw TLibraryError(Message); }
void __throw_range_error(const char* Message) { throw TLibraryError(Message); }
void __throw_overflow_error(const char* Message) { throw TLibraryError(Message); }
void __throw_underflow_error(const char* Message) { throw TLibraryError(Message); }

// As the library's: the format's length and 512 bytes for its arguments.
void __throw_out_of_range_fmt(const char* Format, ...) {
  const std::size_t size = std::strlen(Format) + 512;
  char* const message = static_cast<char*>(__builtin_alloca(size));
  va_list arguments;
  va_start(arguments, Format);
  __gnu_cxx::__snprintf_lite(message, size, Format, arguments);
  va_end(arguments);
  throw TLibraryError(message);
}

}  // namespace std

// std::__throw_system_error shares its member (system_error.o) with the error
// categories, which the iostreams of the tests' framework need: every link
// with this library wraps the symbol instead (its link options), so that
// calls of it, the library's own too, come here. The library's
// std::system_error names the error as the generic category does: the C
// run-time's strerror.
extern "C" [[noreturn]] void __wrap__ZSt20__throw_system_errori(int Code) {
  throw TLibraryError(std::strerror(Code));
}
