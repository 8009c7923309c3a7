// The encoding converter of EncodingConverter.h with the C library's iconv.
#include "text/EncodingConverter.h"

#include <errno.h>
#include <iconv.h>

#include <algorithm>

namespace faldine {

namespace {

const iconv_t kInvalidDescriptor = reinterpret_cast<iconv_t>(-1);

// The most room a conversion step adds to the output, which it fills with zeros first: a
// text with many characters the target lacks is converted in many calls, one after each
// such character, and each must not cost the size of the whole rest of the text. Much
// smaller steps slow a long conversion down: a call of the converter for each.
constexpr std::size_t kMaxOutputStep = 64 * 1024;

}  // namespace

EncodingConverter::~EncodingConverter() {
  if (IsOpen()) iconv_close(static_cast<iconv_t>(FHandle));
}

bool EncodingConverter::Open(std::string_view to, std::string_view from) {
  if (IsOpen()) iconv_close(static_cast<iconv_t>(FHandle));
  const iconv_t descriptor = iconv_open(std::string(to).c_str(), std::string(from).c_str());
  FHandle = descriptor == kInvalidDescriptor ? nullptr : descriptor;
  return IsOpen();
}

bool EncodingConverter::IsOpen() const { return FHandle != nullptr; }

std::size_t EncodingConverter::ConvertUntilError(std::string_view input, std::string& output,
                                                 bool& failed, TextEnd end) {
  const auto descriptor = static_cast<iconv_t>(FHandle);
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  failed = false;
  bool flushed = false;
  while (!flushed && (inLeft > 0 || end == TextEnd::Reached)) {
    const std::size_t used = output.size();
    output.resize(used + std::min(inLeft + inLeft / 2, kMaxOutputStep) + 64);
    char* out = output.data() + used;
    std::size_t outLeft = output.size() - used;
    const bool flushing = inLeft == 0;
    const std::size_t result = flushing ? iconv(descriptor, nullptr, nullptr, &out, &outLeft)
                                        : iconv(descriptor, &in, &inLeft, &out, &outLeft);
    const int error = errno;
    output.resize(output.size() - outLeft);
    if (result != static_cast<std::size_t>(-1)) {
      flushed = flushing;
    } else if (error != E2BIG) {
      failed = true;
      return input.size() - inLeft;
    }
  }
  return input.size();
}

void EncodingConverter::Reset() {
  iconv(static_cast<iconv_t>(FHandle), nullptr, nullptr, nullptr, nullptr);
}

std::string SystemAnsiCodePageName() { return "WINDOWS-1252"; }

}  // namespace faldine
