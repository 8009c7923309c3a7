// Reading and writing numbers. Every number of the program is read and written
// here, and nothing here goes through the C library's locale: the decimal
// separator comes from the FormatSettings value a caller passes.
//
// Decimal texts are read into exact decimals, never binary doubles. Two rules round
// them: half to even where a value is read or turned into a whole number, half away
// from zero where it is written with a fixed number of decimals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace faldine {

// Number and date format settings: the separators and formats that text output uses.
struct FormatSettings {
  std::string DecimalSeparator = ".";
  std::string ThousandSeparator = ",";
  char DateSeparator = '-';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "yyyy-mm-dd";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
};

// The settings of the locale named by the environment (LC_ALL, LC_NUMERIC, LANG),
// read once on first use. Only the two number separators come from the locale; the
// date and time fields keep their defaults, since no output formats dates regionally.
const FormatSettings& RegionalFormatSettings();

// The settings of the named locale ("" = the environment's); the "C" locale's when
// the locale is not installed. Does not change the process locale.
FormatSettings ReadLocaleFormatSettings(const char* localeName);

// Fills `settings` for reading and writing the document's numbers and the files'
// fixed-format decimals: starts from the regional settings, then sets date separator
// '-', time separator ':', thousands separator ',', decimal separator '.', short date
// format "yyyy-mm-dd", short time format "hh:nn", long time format "hh:nn:ss".
void InitExportFormatSettings(FormatSettings& settings);
// The same, starting from `base` instead of the regional settings.
void InitExportFormatSettings(FormatSettings& settings, const FormatSettings& base);

// An optionally signed decimal integer ("7", "-12", "+007") in the 32-bit range; no
// blanks or other characters. Empty when the text is no such integer.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// ParseInteger, raising EConvertError when the text is no integer.
std::int32_t StrToInt(std::string_view text);

// An exact decimal number: Units / 10^Scale. Never binary floating point, so
// multiplying and rounding give the results a person gets on paper. Values compare
// equal only with the same scale ({5, 1} is not {50, 2}).
struct Decimal {
  std::int64_t Units = 0;
  int Scale = 0;  // 0..18 decimals
  friend bool operator==(const Decimal&, const Decimal&) = default;
};

// An optionally signed decimal number with '.' as decimal point and digits on at
// least one side of it ("8.25", "-0.5", ".5", "12.", "7"); no blanks, no thousands
// separators, no exponent. The value keeps the text's decimals, at most 18 and no more
// than its units can hold next to its integer digits; digits beyond are rounded half to
// even. Empty when the text is no such number or its integer part is too large to hold.
std::optional<Decimal> ParseDecimal(std::string_view text);

// ParseDecimal, raising EConvertError when the text is no decimal number.
Decimal StrToDecimal(std::string_view text);

// The texts ParseDecimal accepts (an optional sign, digits with one '.', no blanks,
// no exponent), read into the nearest binary double, an exact tie going to the even
// neighbour: for the few values the files sum in double precision. A value too small
// for a double reads as zero with its sign; empty when the text is no such number or
// its value is too large for a double.
std::optional<double> ParseDouble(std::string_view text);

// A currency amount: the text as ParseDecimal reads it, rounded straight to four
// decimals half to even ("2.50001" gives 2.5000), always with scale 4. Empty when
// the text is no decimal number or the amount is too large to hold.
std::optional<Decimal> ParseCurrency(std::string_view text);

// The decimal of a double's 15 significant digits (3702.5000000000005 gives 3702.5),
// without trailing zeros; digits beyond 18 decimals are rounded half to even. Empty
// for infinity, NaN and values too large to hold.
std::optional<Decimal> DoubleToDecimal(double value);

// Negative, zero or positive as `a` is less than, equal to or greater than `b` in value
// (5 with scale 1 equals 50 with scale 2).
int CompareDecimal(Decimal a, Decimal b);

// value * factor, exactly; empty when the result is too large to hold.
std::optional<Decimal> MultiplyDecimal(Decimal value, std::int64_t factor);

// numerator / denominator rounded to the nearest integer, an exact half going to the
// even neighbour (105 * 45 / 150 = 31.5 gives 32). Requires denominator > 0.
std::int64_t RoundHalfEven(std::int64_t numerator, std::int64_t denominator);

// The value rounded to the nearest integer in one step, an exact half going to the
// even neighbour ("2.5" gives 2, "2.50001" gives 3).
std::int64_t RoundHalfEven(Decimal value);

// The integer in decimal with at least `minDigits` digits, zero-padded after any sign
// (the files' "%d" and "%4.4d" fields).
std::string IntToStr(std::int64_t value, std::size_t minDigits = 1);

// The value written with exactly `decimals` decimals (0..18) and the decimal separator
// of `settings`, no thousands separator, '-' for negative values; rounded at the last
// place half away from zero, as the files' "%.1f" and "%.2f" fields are ("12.345"
// gives "12.35", "-0.125" gives "-0.13"). A value that rounds to zero has no sign.
std::string FormatFixed(Decimal value, int decimals, const FormatSettings& settings);

// numerator / denominator written exactly as FormatFixed writes a decimal, without
// going through binary floating point (minutes / 60: 50 / 60 with two decimals gives
// "0.83"). Requires 0 < denominator <= 10^18 and decimals 0..18.
std::string FormatRatio(std::int64_t numerator, std::int64_t denominator, int decimals,
                        const FormatSettings& settings);

}  // namespace faldine
