// The C++ library's errors in a link with the program's own helpers
// (platform/win32rt/LibraryErrors.cpp): the library's own calls that fail,
// each with the message the library's standard class would give, from a
// std::exception that is not that class; the errors that carry no message
// keep their standard types.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <typeinfo>
#include <vector>

namespace {

struct TErrorRow {
  const char* Case;
  void (*Fail)();
  // what() of the standard class the library's own helper throws.
  std::string Message;
  bool StandardType;
};

std::string StandardSystemError(int Code) {
  return std::system_error(std::error_code(Code, std::generic_category())).what();
}

const std::vector<TErrorRow>& ErrorRows() {
  static const std::vector<TErrorRow> rows{
      {"a vector read past its end", [] { (void)std::vector<int>(2).at(5); },
       "vector::_M_range_check: __n (which is 5) >= this->size() (which is 2)", false},
      {"a string cut past its end", [] { (void)std::string("abc").substr(9); },
       "basic_string::substr: __pos (which is 9) > this->size() (which is 3)", false},
      {"a string grown beyond its largest", [] { std::string().reserve(std::string().max_size() + 1); },
       "basic_string::_M_create", false},
      {"a vector grown beyond its largest", [] { std::vector<int>().reserve(std::vector<int>().max_size() + 1); },
       "vector::reserve", false},
      {"a logic error of the program's own layouts", [] { std::__throw_logic_error("no handler named X"); },
       "no handler named X", false},
      {"a thread the system refuses", [] { std::__throw_system_error(EAGAIN); }, StandardSystemError(EAGAIN), false},
      {"a lock the system refuses", [] { std::__throw_system_error(EDEADLK); }, StandardSystemError(EDEADLK), false},
      {"an empty function called", [] { std::function<void()>()(); }, std::bad_function_call().what(), true},
      {"memory refused", [] { std::__throw_bad_alloc(); }, std::bad_alloc().what(), true},
      {"a dynamic cast of a reference that fails", [] { std::__throw_bad_cast(); }, std::bad_cast().what(), true},
  };
  return rows;
}

bool IsStandardType(const std::exception& Error) {
  return dynamic_cast<const std::logic_error*>(&Error) || dynamic_cast<const std::runtime_error*>(&Error) ||
         dynamic_cast<const std::bad_alloc*>(&Error) || dynamic_cast<const std::bad_cast*>(&Error) ||
         dynamic_cast<const std::bad_function_call*>(&Error);
}

TEST(LibraryErrors, EachCarriesTheLibrarysMessage) {
  for (const TErrorRow& row : ErrorRows()) {
    SCOPED_TRACE(row.Case);
    try {
      row.Fail();
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::exception& error) {
      EXPECT_EQ(std::string(error.what()), row.Message);
      EXPECT_EQ(IsStandardType(error), row.StandardType) << typeid(error).name();
    }
  }
}

}  // namespace
