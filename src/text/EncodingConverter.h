// A converter of text from one encoding to another, as the platform provides it.
// EncodingConverterPosix.cpp implements it with the C library's iconv,
// EncodingConverterWin32.cpp with the Windows code pages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace faldine {

// Whether the input of a conversion ends its text.
enum class TextEnd {
  Reached,     // the target returns to its initial state (an escape sequence may be appended)
  NotReached,  // the state reached is kept: the next conversion goes on with the same text
};

class EncodingConverter {
 public:
  // A converter that converts nothing until Open succeeds.
  EncodingConverter() = default;
  ~EncodingConverter();
  EncodingConverter(const EncodingConverter&) = delete;
  EncodingConverter& operator=(const EncodingConverter&) = delete;

  // Sets the converter up for text in `from` to `to`; false when the platform does not
  // know either encoding. The names must be plain encoding names, without options.
  bool Open(std::string_view to, std::string_view from);
  bool IsOpen() const;

  // Converts `input`, appending to `output`. When everything was converted, appends what
  // returns the target to its initial state (an escape sequence) unless the text goes on,
  // and returns input.size(). Otherwise stops at the first sequence that cannot be
  // converted (invalid in the source, unencodable in the target, or cut off at the end),
  // keeping the state reached, and returns its offset with `failed` set.
  std::size_t ConvertUntilError(std::string_view input, std::string& output, bool& failed,
                                TextEnd end = TextEnd::Reached);
  // Returns the converter to its initial state.
  void Reset();

 private:
  void* FHandle = nullptr;
};

// The encoding the back-office files are written in unless FALDINE_CODEPAGE names
// another: windows-1252 on POSIX; on Windows the system's ANSI code page (windows-1252
// where that is UTF-8).
std::string SystemAnsiCodePageName();

}  // namespace faldine
