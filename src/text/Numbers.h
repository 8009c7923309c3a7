// Reading and writing numbers. Every number of the program is read and written
// here, and nothing here goes through the C library's locale: the decimal
// separator comes from the FormatSettings value a caller passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
// multiplying and rounding give the results a person gets on paper.
struct Decimal {
  std::int64_t Units = 0;
  int Scale = 0;  // 0..18 decimals
  friend bool operator==(const Decimal&, const Decimal&) = default;
};

// An optionally signed decimal number with '.' as decimal point and digits on at
// least one side of it ("8.25", "-0.5", ".5", "12.", "7"); no blanks, no thousands
// separators, no exponent. Digits beyond 18 decimals are rounded half to even.
// Empty when the text is no such number or its value is too large to hold.
std::optional<Decimal> ParseDecimal(std::string_view text);

// ParseDecimal, raising EConvertError when the text is no decimal number.
Decimal StrToDecimal(std::string_view text);

// A money amount as a whole number of 1/10000 (four fixed decimals), read as
// ParseDecimal reads it; more than four decimals are rounded half to even.
std::optional<std::int64_t> ParseMoney(std::string_view text);

// numerator / denominator rounded to the nearest integer, an exact half going to the
// even neighbour. Requires denominator > 0. Every rounding "ties to even" uses this.
std::int64_t RoundHalfEven(std::int64_t numerator, std::int64_t denominator);

// The integer in decimal with at least `minDigits` digits, zero-padded after any sign
// (the files' "%d" and "%4.4d" fields).
std::string IntToStr(std::int64_t value, std::size_t minDigits = 1);

// The value written with exactly `decimals` decimals (0..18) and the decimal separator
// of `settings`, no thousands separator, '-' for negative values; a value with more
// decimals is rounded half away from zero, as the files' "%.2f" fields are.
std::string FormatFixed(Decimal value, int decimals, const FormatSettings& settings);
