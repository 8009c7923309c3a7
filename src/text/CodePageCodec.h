// The encodings the Windows converter knows, each as a codec between its bytes and
// UTF-16: the system's code pages, UTF-16 itself, and EUC-JP, EUC-KR and ISO-2022-JP
// built on the double-byte code pages, so that they read and write the bytes the C
// library's converter of the Linux build does. Only the Windows build has it
// (CodePageCodecWin32.cpp).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace faldine {

class CodePageCodec {
 public:
  virtual ~CodePageCodec() = default;

  // How many bytes the unit at the start of `bytes` (not empty) takes in the current
  // state: a character or an escape sequence; more than bytes.size() when it is cut off.
  virtual std::size_t UnitLength(std::string_view bytes) const = 0;
  // Appends `bytes`, whole units, in UTF-16 to `wide`; false when one of them is invalid.
  virtual bool Decode(std::string_view bytes, std::wstring& wide) = 0;
  // Appends `wide`, whole characters, in the encoding to `bytes`; false when it holds a
  // character the encoding lacks.
  virtual bool Encode(std::wstring_view wide, std::string& bytes) = 0;

  // Whether an escape sequence changes how the bytes after it read (ISO-2022-JP).
  virtual bool HasShiftState() const { return false; }
  // The shift state, 0 being the initial one, kept to go back to after a refusal.
  virtual int State() const { return 0; }
  virtual void SetState(int) {}
  // Appends what returns the encoding to its initial state (an escape sequence).
  virtual void Finish(std::string&) {}
};

// The codec of an encoding name (any letter case); nothing when the name is unknown, the
// system lacks its code page, or the code page cannot report what it refuses.
std::unique_ptr<CodePageCodec> CodecOf(std::string_view encoding);

}  // namespace faldine
