// Writes an indented XML document through one large buffer: elements, each on a line of
// its own and indented two blanks a level, with their texts escaped. A writer made
// without a file only counts the bytes it would write, so a document can be sized
// before it is written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace faldine::bench {

class BufferedXmlWriter {
 public:
  // Counts bytes only; nothing is written anywhere.
  BufferedXmlWriter() = default;
  // Creates or truncates the file at `path`; throws std::runtime_error when it cannot.
  explicit BufferedXmlWriter(const std::string& path);
  // Closes a file that Finish did not close; what it holds is then incomplete.
  ~BufferedXmlWriter();
  BufferedXmlWriter(const BufferedXmlWriter&) = delete;
  BufferedXmlWriter& operator=(const BufferedXmlWriter&) = delete;

  // Appends `text` as it stands, unindented: a declaration, a comment, a line end.
  void Raw(std::string_view text);
  // "<name>" (or "<name attribute="value">") on its own line; the lines up to the
  // matching Close are indented one level more. The names and the attribute value
  // must not need escaping.
  void Open(std::string_view name);
  void Open(std::string_view name, std::string_view attribute, std::string_view value);
  void Close(std::string_view name);
  // "<name>text</name>" with &, <, >, " and ' escaped; "<name/>" for an empty text.
  void Element(std::string_view name, std::string_view text);
  void Element(std::string_view name, std::int64_t value);
  // A decimal with two places from a whole number of hundredths: 1250 gives "12.50".
  // Requires hundredths >= 0.
  void Hundredths(std::string_view name, std::int64_t hundredths);

  // Bytes appended so far, written or not.
  std::uint64_t Bytes() const { return FBytes; }

  // Writes what is buffered and closes the file; throws std::runtime_error when a write
  // or the close fails. Nothing to do for a counting writer.
  void Finish();

 private:
  void StartLine();
  void Append(std::string_view text);
  void AppendEscaped(std::string_view text);
  void FlushIfFull();
  void Flush();

  std::FILE* FFile = nullptr;
  std::string FPath;
  std::string FBuffer;
  std::uint64_t FBytes = 0;
  int FDepth = 0;
};

}  // namespace faldine::bench
