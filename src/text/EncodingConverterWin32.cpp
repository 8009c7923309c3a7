// The encoding converter of EncodingConverter.h on Windows: the source codec decodes the
// text to UTF-16 and the target codec encodes it (CodePageCodec.h). The text goes through
// in blocks; where a block is refused, it goes through unit by unit up to the refused
// one, so that the conversion stops exactly there.
#include <windows.h>

#include <memory>

#include "text/CodePageCodec.h"
#include "text/EncodingConverter.h"

namespace faldine {

namespace {

// Large enough that the calls cost little per byte; small enough that a text with many
// refused characters is not converted again and again up to each of them.
constexpr std::size_t kBlockBytes = 16 * 1024;

struct Codecs {
  std::unique_ptr<CodePageCodec> Target;
  std::unique_ptr<CodePageCodec> Source;
};

// The end of the next block from `offset`: whole units only, one at a time where an
// escape sequence changes how the next unit reads. `offset` itself when the first unit
// is cut off.
std::size_t BlockEnd(const CodePageCodec& source, std::string_view input, std::size_t offset) {
  std::size_t end = offset;
  while (end < input.size() && end - offset < kBlockBytes) {
    const std::size_t length = source.UnitLength(input.substr(end));
    if (length > input.size() - end) break;
    end += length;
    if (source.HasShiftState()) break;
  }
  return end;
}

// Converts `bytes` (whole units) and appends them; false, with the output and the states
// unchanged, when something in them is refused.
bool ConvertBlock(Codecs& codecs, std::string_view bytes, std::string& output) {
  const int sourceState = codecs.Source->State();
  const int targetState = codecs.Target->State();
  std::wstring wide;
  std::string encoded;
  if (codecs.Source->Decode(bytes, wide) && codecs.Target->Encode(wide, encoded)) {
    output += encoded;
    return true;
  }
  codecs.Source->SetState(sourceState);
  codecs.Target->SetState(targetState);
  return false;
}

// Converts the units of `block` one by one and returns how many bytes of it went through.
std::size_t ConvertUnits(Codecs& codecs, std::string_view block, std::string& output) {
  std::size_t pos = 0;
  while (pos < block.size()) {
    const std::size_t length = codecs.Source->UnitLength(block.substr(pos));
    if (!ConvertBlock(codecs, block.substr(pos, length), output)) break;
    pos += length;
  }
  return pos;
}

}  // namespace

EncodingConverter::~EncodingConverter() { delete static_cast<Codecs*>(FHandle); }

bool EncodingConverter::Open(std::string_view to, std::string_view from) {
  delete static_cast<Codecs*>(FHandle);
  FHandle = nullptr;
  auto codecs = std::make_unique<Codecs>(Codecs{CodecOf(to), CodecOf(from)});
  if (codecs->Target && codecs->Source) FHandle = codecs.release();
  return IsOpen();
}

bool EncodingConverter::IsOpen() const { return FHandle != nullptr; }

std::size_t EncodingConverter::ConvertUntilError(std::string_view input, std::string& output,
                                                 bool& failed, TextEnd end) {
  Codecs& codecs = *static_cast<Codecs*>(FHandle);
  failed = false;
  std::size_t offset = 0;
  while (offset < input.size()) {
    const std::size_t blockEnd = BlockEnd(*codecs.Source, input, offset);
    const std::string_view block = input.substr(offset, blockEnd - offset);
    if (!block.empty() && ConvertBlock(codecs, block, output)) {
      offset = blockEnd;
      continue;
    }
    const std::size_t converted = ConvertUnits(codecs, block, output);
    offset += converted;
    if (block.empty() || converted < block.size()) {
      failed = true;
      return offset;
    }
  }
  if (end == TextEnd::Reached) {
    codecs.Target->Finish(output);
    Reset();
  }
  return input.size();
}

void EncodingConverter::Reset() {
  Codecs& codecs = *static_cast<Codecs*>(FHandle);
  codecs.Source->SetState(0);
  codecs.Target->SetState(0);
}

std::string SystemAnsiCodePageName() {
  // A system whose ANSI code page is UTF-8 still has back-office programs that read
  // windows-1252.
  const UINT codePage = ::GetACP();
  return "WINDOWS-" + std::to_string(codePage == CP_UTF8 ? 1252 : codePage);
}

}  // namespace faldine
