#include "text/Numbers.h"

#include <langinfo.h>
#include <locale.h>

#include <charconv>
#include <limits>

#include "text/ConvertError.h"

namespace {

constexpr int kMaxDecimals = 18;
constexpr int kMoneyDecimals = 4;
constexpr std::uint64_t kMaxPositiveMagnitude = std::numeric_limits<std::int64_t>::max();
constexpr std::uint64_t kMaxNegativeMagnitude = kMaxPositiveMagnitude + 1;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// A leading '+' or '-' taken off the text; true when it was '-'.
bool TakeSign(std::string_view& text) {
  if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
  const bool negative = text.front() == '-';
  text.remove_prefix(1);
  return negative;
}

// The digits appended to `magnitude`; empty when the result does not fit in 64 bits.
std::optional<std::uint64_t> AppendDigits(std::uint64_t magnitude, std::string_view digits) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  for (char c : digits) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (kMax - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  return magnitude;
}

// The signed value of a magnitude; empty when it does not fit in int64.
std::optional<std::int64_t> ApplySign(bool negative, std::uint64_t magnitude) {
  if (magnitude > (negative ? kMaxNegativeMagnitude : kMaxPositiveMagnitude)) return std::nullopt;
  // Unsigned negation wraps, which also gives the most negative value exactly.
  return static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
}

std::int64_t PowerOfTen(int exponent) {
  std::int64_t result = 1;
  for (int i = 0; i < exponent; ++i) result *= 10;
  return result;
}

// The parts of a decimal text: sign, digits before and digits after the point.
struct DecimalText {
  bool Negative = false;
  std::string_view IntegerDigits;
  std::string_view FractionDigits;
};

std::optional<DecimalText> SplitDecimalText(std::string_view text) {
  DecimalText parts;
  parts.Negative = TakeSign(text);
  const std::size_t point = text.find('.');
  parts.IntegerDigits = text.substr(0, point);
  if (point != std::string_view::npos) parts.FractionDigits = text.substr(point + 1);
  const bool hasDigit = !parts.IntegerDigits.empty() || !parts.FractionDigits.empty();
  if (!hasDigit || !AllDigits(parts.IntegerDigits) || !AllDigits(parts.FractionDigits)) {
    return std::nullopt;
  }
  return parts;
}

// Whether cutting off `dropped` rounds the kept digits up, an exact half going to the
// even neighbour. Every dropped digit counts, not only the first.
bool DroppedDigitsRoundUp(std::string_view dropped, bool lastKeptDigitOdd) {
  if (dropped.empty() || dropped.front() < '5') return false;
  if (dropped.front() > '5') return true;
  const bool moreThanHalf = dropped.substr(1).find_first_not_of('0') != std::string_view::npos;
  return moreThanHalf || lastKeptDigitOdd;
}

// The decimal text with at most `maxDecimals` decimals, rounded half to even; empty when
// its units do not fit in int64.
std::optional<Decimal> ToDecimal(const DecimalText& parts, int maxDecimals) {
  const std::string_view kept =
      parts.FractionDigits.substr(0, static_cast<std::size_t>(maxDecimals));
  const std::string_view dropped = parts.FractionDigits.substr(kept.size());
  std::optional<std::uint64_t> magnitude = AppendDigits(0, parts.IntegerDigits);
  if (magnitude) magnitude = AppendDigits(*magnitude, kept);
  if (!magnitude) return std::nullopt;
  if (DroppedDigitsRoundUp(dropped, *magnitude % 2 != 0)) {
    if (*magnitude == std::numeric_limits<std::uint64_t>::max()) return std::nullopt;
    ++*magnitude;
  }
  const std::optional<std::int64_t> units = ApplySign(parts.Negative, *magnitude);
  if (!units) return std::nullopt;
  return Decimal{*units, static_cast<int>(kept.size())};
}

// Digits of |units| with at least scale + 1 of them, so there is always an integer part.
std::string MagnitudeDigits(const Decimal& value) {
  const auto units = static_cast<std::uint64_t>(value.Units);
  const std::uint64_t magnitude = value.Units < 0 ? 0 - units : units;
  char buffer[std::numeric_limits<std::uint64_t>::digits10 + 1];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr;
  std::string digits(buffer, end);
  const std::size_t minimumSize = static_cast<std::size_t>(value.Scale) + 1;
  if (digits.size() < minimumSize) digits.insert(0, minimumSize - digits.size(), '0');
  return digits;
}

// Adds one to the number written in `digits`, growing it by a digit on a carry out.
void IncrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

// Digits of |value| with exactly `decimals` decimals (no point), rounded half away from zero.
std::string RoundedDigits(const Decimal& value, int decimals) {
  std::string digits = MagnitudeDigits(value);
  if (decimals >= value.Scale) {
    digits.append(static_cast<std::size_t>(decimals - value.Scale), '0');
    return digits;
  }
  const std::size_t keptSize = digits.size() - static_cast<std::size_t>(value.Scale - decimals);
  const bool roundUp = digits[keptSize] >= '5';
  digits.resize(keptSize);
  if (roundUp) IncrementDigits(digits);
  return digits;
}

FormatSettings CLocaleFormatSettings() {
  FormatSettings settings;
  settings.DecimalSeparator = ".";
  settings.ThousandSeparator = "";
  return settings;
}

}  // namespace

const FormatSettings& RegionalFormatSettings() {
  static const FormatSettings settings = ReadLocaleFormatSettings("");
  return settings;
}

FormatSettings ReadLocaleFormatSettings(const char* localeName) {
  // Only the numeric category matters here, and asking for it alone means a locale
  // missing for another category does not hide the environment's number format.
  const locale_t locale = newlocale(LC_NUMERIC_MASK, localeName, nullptr);
  if (locale == nullptr) return CLocaleFormatSettings();
  FormatSettings settings;
  settings.DecimalSeparator = nl_langinfo_l(RADIXCHAR, locale);
  settings.ThousandSeparator = nl_langinfo_l(THOUSEP, locale);
  freelocale(locale);
  return settings;
}

void InitExportFormatSettings(FormatSettings& settings) {
  InitExportFormatSettings(settings, RegionalFormatSettings());
}

void InitExportFormatSettings(FormatSettings& settings, const FormatSettings& base) {
  settings = base;
  settings.DateSeparator = '-';
  settings.TimeSeparator = ':';
  settings.ThousandSeparator = ",";
  settings.DecimalSeparator = ".";
  settings.ShortDateFormat = "yyyy-mm-dd";
  settings.ShortTimeFormat = "hh:nn";
  settings.LongTimeFormat = "hh:nn:ss";
}

std::optional<std::int32_t> ParseInteger(std::string_view text) {
  const bool negative = TakeSign(text);
  if (text.empty() || !AllDigits(text)) return std::nullopt;
  const std::optional<std::uint64_t> magnitude = AppendDigits(0, text);
  if (!magnitude) return std::nullopt;
  const std::optional<std::int64_t> value = ApplySign(negative, *magnitude);
  if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
      *value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*value);
}

std::int32_t StrToInt(std::string_view text) {
  const std::optional<std::int32_t> value = ParseInteger(text);
  if (!value) throw EConvertError("Invalid integer value");
  return *value;
}

std::optional<Decimal> ParseDecimal(std::string_view text) {
  const std::optional<DecimalText> parts = SplitDecimalText(text);
  if (!parts) return std::nullopt;
  return ToDecimal(*parts, kMaxDecimals);
}

Decimal StrToDecimal(std::string_view text) {
  const std::optional<Decimal> value = ParseDecimal(text);
  if (!value) throw EConvertError("Invalid decimal value");
  return *value;
}

std::optional<std::int64_t> ParseMoney(std::string_view text) {
  // Rounded straight from the text to four decimals: rounding first to 18 decimals
  // and then to four could round a value just above a half down.
  const std::optional<DecimalText> parts = SplitDecimalText(text);
  if (!parts) return std::nullopt;
  const std::optional<Decimal> value = ToDecimal(*parts, kMoneyDecimals);
  if (!value) return std::nullopt;
  const std::int64_t factor = PowerOfTen(kMoneyDecimals - value->Scale);
  if (value->Units > std::numeric_limits<std::int64_t>::max() / factor ||
      value->Units < std::numeric_limits<std::int64_t>::min() / factor) {
    return std::nullopt;
  }
  return value->Units * factor;
}

std::int64_t RoundHalfEven(std::int64_t numerator, std::int64_t denominator) {
  std::int64_t quotient = numerator / denominator;
  std::int64_t remainder = numerator % denominator;
  // Make the remainder non-negative, so the quotient is rounded down (floor).
  if (remainder < 0) {
    --quotient;
    remainder += denominator;
  }
  const std::int64_t rest = denominator - remainder;  // compared instead of 2 * remainder
  if (remainder > rest || (remainder == rest && quotient % 2 != 0)) ++quotient;
  return quotient;
}

std::string IntToStr(std::int64_t value, std::size_t minDigits) {
  char buffer[std::numeric_limits<std::int64_t>::digits10 + 2];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  std::string text(buffer, end);
  const std::size_t signSize = value < 0 ? 1 : 0;
  const std::size_t digitCount = text.size() - signSize;
  if (digitCount < minDigits) text.insert(signSize, minDigits - digitCount, '0');
  return text;
}

std::string FormatFixed(Decimal value, int decimals, const FormatSettings& settings) {
  const std::string digits = RoundedDigits(value, decimals);
  const bool roundsToZero = digits.find_first_not_of('0') == std::string::npos;
  const std::size_t integerSize = digits.size() - static_cast<std::size_t>(decimals);
  std::string result = value.Units < 0 && !roundsToZero ? "-" : "";
  result.append(digits, 0, integerSize);
  if (decimals > 0) {
    result += settings.DecimalSeparator;
    result.append(digits, integerSize);
  }
  return result;
}
