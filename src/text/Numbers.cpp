#include "text/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "text/ConvertError.h"
#include "text/RegionalFormat.h"

namespace faldine {

namespace {

constexpr int kMaxDecimals = 18;
constexpr int kCurrencyDecimals = 4;
constexpr int kDoubleSignificantDigits = 15;
constexpr std::uint64_t kMaxPositiveMagnitude = std::numeric_limits<std::int64_t>::max();
constexpr std::uint64_t kMaxNegativeMagnitude = kMaxPositiveMagnitude + 1;

// The two rounding rules. Each rounds a non-negative value whole + remainder / divisor
// (remainder < divisor) to an integer. Signed values are rounded by their magnitude,
// which under both rules is the same as rounding them directly. Requires whole to be
// below the largest uint64, which every caller's magnitudes are.

// An exact half goes to the even neighbour.
std::uint64_t RoundMagnitudeHalfToEven(std::uint64_t whole, std::uint64_t remainder,
                                       std::uint64_t divisor) {
  const std::uint64_t rest = divisor - remainder;  // compared instead of 2 * remainder
  const bool up = remainder > rest || (remainder == rest && whole % 2 != 0);
  return up ? whole + 1 : whole;
}

// An exact half goes away from zero, as a person rounds a written figure.
std::uint64_t RoundMagnitudeHalfAwayFromZero(std::uint64_t whole, std::uint64_t remainder,
                                             std::uint64_t divisor) {
  return remainder >= divisor - remainder ? whole + 1 : whole;
}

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

std::uint64_t Magnitude(std::int64_t value) {
  const auto bits = static_cast<std::uint64_t>(value);
  return value < 0 ? 0 - bits : bits;
}

// The digits appended to `magnitude`; empty when the result exceeds the largest
// magnitude an int64 holds (that of its most negative value).
std::optional<std::uint64_t> AppendDigits(std::uint64_t magnitude, std::string_view digits) {
  for (char c : digits) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (kMaxNegativeMagnitude - digit) / 10) return std::nullopt;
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

// a * b; empty when it does not fit in int64.
std::optional<std::int64_t> MultiplyExact(std::int64_t a, std::int64_t b) {
  const std::uint64_t magnitudeA = Magnitude(a);
  const std::uint64_t magnitudeB = Magnitude(b);
  if (magnitudeA != 0 && magnitudeB > kMaxNegativeMagnitude / magnitudeA) return std::nullopt;
  return ApplySign((a < 0) != (b < 0), magnitudeA * magnitudeB);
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

// Digits cut off a decimal text, as remainder / divisor for the rounding rules. Their
// first digit and whether any later one is non-zero are all that place them against
// one half, so 0.d... stands as 0.dx, with x = 1 when a later digit is non-zero.
struct DroppedFraction {
  std::uint64_t Remainder = 0;
  std::uint64_t Divisor = 1;
};

DroppedFraction FractionOf(std::string_view dropped) {
  if (dropped.empty()) return {};
  const bool laterNonZero = dropped.find_first_not_of('0', 1) != std::string_view::npos;
  const auto first = static_cast<std::uint64_t>(dropped.front() - '0');
  return {first * 10 + (laterNonZero ? 1 : 0), 100};
}

// The decimal text with at most `maxDecimals` decimals, rounded half to even; empty when
// its units do not fit in int64.
std::optional<Decimal> ToDecimal(const DecimalText& parts, int maxDecimals) {
  const std::string_view kept =
      parts.FractionDigits.substr(0, static_cast<std::size_t>(maxDecimals));
  std::optional<std::uint64_t> magnitude = AppendDigits(0, parts.IntegerDigits);
  if (magnitude) magnitude = AppendDigits(*magnitude, kept);
  if (!magnitude) return std::nullopt;
  const DroppedFraction dropped = FractionOf(parts.FractionDigits.substr(kept.size()));
  const std::optional<std::int64_t> units = ApplySign(
      parts.Negative, RoundMagnitudeHalfToEven(*magnitude, dropped.Remainder, dropped.Divisor));
  if (!units) return std::nullopt;
  return Decimal{*units, static_cast<int>(kept.size())};
}

// A decimal text without exponent for the sign, significant digits and decimal
// exponent of a number in scientific form (digits "37025", exponent 3: "3702.5").
std::string PlainDecimalText(bool negative, std::string digits, int exponent) {
  std::string text = negative ? "-" : "";
  if (exponent < 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-exponent - 1), '0');
    return text + digits;
  }
  const auto integerSize = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() < integerSize) digits.append(integerSize - digits.size(), '0');
  text.append(digits, 0, integerSize);
  if (digits.size() > integerSize) text += "." + digits.substr(integerSize);
  return text;
}

// The magnitude in decimal with at least `minDigits` digits, zero-padded.
std::string DigitText(std::uint64_t magnitude, std::size_t minDigits) {
  char buffer[std::numeric_limits<std::uint64_t>::digits10 + 1];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr;
  std::string digits(buffer, end);
  if (digits.size() < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  return digits;
}

// A magnitude with a fixed number of decimals: Whole + Fraction / 10^decimals.
struct FixedPoint {
  std::uint64_t Whole = 0;
  std::uint64_t Fraction = 0;
};

// magnitude / divisor to `decimals` decimals (0..18), the last rounded half away from
// zero. Long division, one decimal at a time: remainder * 10 stays below 10^19 as long
// as the divisor is at most 10^18.
FixedPoint DivideHalfAwayFromZero(std::uint64_t magnitude, std::uint64_t divisor, int decimals) {
  FixedPoint result{magnitude / divisor, 0};
  std::uint64_t remainder = magnitude % divisor;
  for (int i = 0; i < decimals; ++i) {
    remainder *= 10;
    result.Fraction = result.Fraction * 10 + remainder / divisor;
    remainder %= divisor;
  }
  result.Fraction = RoundMagnitudeHalfAwayFromZero(result.Fraction, remainder, divisor);
  if (result.Fraction == static_cast<std::uint64_t>(PowerOfTen(decimals))) {
    ++result.Whole;
    result.Fraction = 0;
  }
  return result;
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
  const std::optional<NumberSeparators> separators = LocaleNumberSeparators(localeName);
  if (!separators) return CLocaleFormatSettings();
  FormatSettings settings;
  settings.DecimalSeparator = separators->Decimal;
  settings.ThousandSeparator = separators->Thousands;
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
  // A value whose units do not fit with 18 decimals keeps as many as fit
  // ("10.000000000000000000" is ten).
  for (int decimals = kMaxDecimals; decimals >= 0; --decimals) {
    if (const std::optional<Decimal> value = ToDecimal(*parts, decimals)) return value;
  }
  return std::nullopt;
}

Decimal StrToDecimal(std::string_view text) {
  const std::optional<Decimal> value = ParseDecimal(text);
  if (!value) throw EConvertError("Invalid decimal value");
  return *value;
}

std::optional<double> ParseDouble(std::string_view text) {
  const std::optional<DecimalText> parts = SplitDecimalText(text);
  if (!parts) return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);  // from_chars takes no '+'
  const char* const end = text.data() + text.size();
  double value = 0;
  const auto [parsed, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (error == std::errc::result_out_of_range) {
    // Only a value below one can be too small; it rounds to zero.
    if (parts->IntegerDigits.find_first_not_of('0') != std::string_view::npos) return std::nullopt;
    return parts->Negative ? -0.0 : 0.0;
  }
  if (error != std::errc() || parsed != end) return std::nullopt;
  return value;
}

std::optional<Decimal> ParseCurrency(std::string_view text) {
  // Rounded straight from the text to four decimals: rounding first to 18 decimals
  // and then to four could round a value just above a half down.
  const std::optional<DecimalText> parts = SplitDecimalText(text);
  if (!parts) return std::nullopt;
  const std::optional<Decimal> value = ToDecimal(*parts, kCurrencyDecimals);
  if (!value) return std::nullopt;
  const std::optional<std::int64_t> units =
      MultiplyExact(value->Units, PowerOfTen(kCurrencyDecimals - value->Scale));
  if (!units) return std::nullopt;
  return Decimal{*units, kCurrencyDecimals};
}

std::optional<Decimal> DoubleToDecimal(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // "-d.dddddddddddddde+ddd": the significant digits and the decimal exponent.
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                 std::chars_format::scientific, kDoubleSignificantDigits - 1)
                       .ptr;
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const bool negative = TakeSign(text);
  const std::size_t exponentMark = text.find('e');
  std::string digits;
  for (const char c : text.substr(0, exponentMark)) {
    if (IsDigit(c)) digits += c;
  }
  // Trailing zeros dropped, one digit kept: 3702.50000000000 reads as 3702.5.
  digits.erase(std::max<std::size_t>(digits.find_last_not_of('0') + 1, 1));
  std::string_view exponentText = text.substr(exponentMark + 1);
  const bool negativeExponent = TakeSign(exponentText);  // from_chars takes no '+'
  int exponent = 0;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  if (negativeExponent) exponent = -exponent;
  return ParseDecimal(PlainDecimalText(negative, digits, exponent));
}

int CompareDecimal(Decimal a, Decimal b) {
  // Both at the larger scale; 128 bits hold any units times 10^18.
  __extension__ typedef __int128 Int128;
  const int scale = std::max(a.Scale, b.Scale);
  const Int128 left = static_cast<Int128>(a.Units) * PowerOfTen(scale - a.Scale);
  const Int128 right = static_cast<Int128>(b.Units) * PowerOfTen(scale - b.Scale);
  return left < right ? -1 : left > right ? 1 : 0;
}

std::optional<Decimal> MultiplyDecimal(Decimal value, std::int64_t factor) {
  const std::optional<std::int64_t> units = MultiplyExact(value.Units, factor);
  if (!units) return std::nullopt;
  return Decimal{*units, value.Scale};
}

std::int64_t RoundHalfEven(std::int64_t numerator, std::int64_t denominator) {
  const std::uint64_t magnitude = Magnitude(numerator);
  const auto divisor = static_cast<std::uint64_t>(denominator);
  const std::uint64_t rounded =
      RoundMagnitudeHalfToEven(magnitude / divisor, magnitude % divisor, divisor);
  // Never more than the numerator's magnitude, so it always fits.
  return *ApplySign(numerator < 0, rounded);
}

std::int64_t RoundHalfEven(Decimal value) {
  return RoundHalfEven(value.Units, PowerOfTen(value.Scale));
}

std::string IntToStr(std::int64_t value, std::size_t minDigits) {
  return (value < 0 ? "-" : "") + DigitText(Magnitude(value), minDigits);
}

std::string FormatFixed(Decimal value, int decimals, const FormatSettings& settings) {
  return FormatRatio(value.Units, PowerOfTen(value.Scale), decimals, settings);
}

std::string FormatRatio(std::int64_t numerator, std::int64_t denominator, int decimals,
                        const FormatSettings& settings) {
  const FixedPoint rounded = DivideHalfAwayFromZero(
      Magnitude(numerator), static_cast<std::uint64_t>(denominator), decimals);
  const bool roundsToZero = rounded.Whole == 0 && rounded.Fraction == 0;
  std::string text = numerator < 0 && !roundsToZero ? "-" : "";
  text += DigitText(rounded.Whole, 1);
  if (decimals > 0) {
    text += settings.DecimalSeparator;
    text += DigitText(rounded.Fraction, static_cast<std::size_t>(decimals));
  }
  return text;
}

}  // namespace faldine
