/*
 * Tests the number routines that read and write text without the process locale: parsing integers,
 * decimals, doubles and currency amounts, turning doubles into decimals, rounding half to even,
 * exact multiplication and fixed-point formatting. A Decimal is compared as Units with a Scale of
 * decimal places, {825, 2} being 8.25. Where a Parse function returns nothing, its StrTo
 * counterpart throws EConvertError. The last tests check the format settings and that a switched
 * process locale changes no result.
 */
#include "text/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "text/ConvertError.h"

namespace faldine {

namespace {

// Ends of int64 shared by the decimal, rounding and formatting cases.
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// --- Integers

struct IntegerCase {
  const char* Text;
  std::int32_t Value;
};

// Leading zeros, a plus sign and negative zero are accepted, and both ends of int32 are read
// exactly.
TEST(ParseIntegerTest, ReadsSignedDecimalIntegersInThe32BitRange) {
  const IntegerCase cases[] = {
      {"0", 0},
      {"7", 7},
      {"-12", -12},
      {"+007", 7},
      {"-0", 0},
      {"000000000000000000000042", 42},
      {"2147483647", std::numeric_limits<std::int32_t>::max()},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
  };
  for (const IntegerCase& c : cases) {
    // StrToInt must give the same value as ParseInteger for every accepted text.
    EXPECT_EQ(ParseInteger(c.Text), c.Value) << c.Text;
    EXPECT_EQ(StrToInt(c.Text), c.Value) << c.Text;
  }
}

// No whitespace, point, exponent, hex prefix or group separator is accepted, nor a bare or doubled
// sign or a value outside int32.
TEST(ParseIntegerTest, RejectsEverythingElse) {
  const char* const rejected[] = {
      "",
      " 7",
      "7 ",
      "+",
      "-",
      "--1",
      "+-1",
      "1.0",
      "1e3",
      "0x1",
      "12a",
      "1 2",
      "1,000",
      "\t7",
      "2147483648",
      "-2147483649",
      "99999999999999999999999",
  };
  for (const char* text : rejected) {
    EXPECT_EQ(ParseInteger(text), std::nullopt) << '"' << text << '"';
    EXPECT_THROW(StrToInt(text), EConvertError) << '"' << text << '"';
  }
}

// --- Decimals

struct DecimalCase {
  const char* Text;
  Decimal Value;
};

TEST(ParseDecimalTest, ReadsDigitsWithOnePointAndAnOptionalSign) {
  // Scale is the count of digits after the point, trailing zeros included: "+3.10" is {310, 2},
  // "12." has scale 0, and "-9.223372036854775808" fits only because int64 reaches one further
  // below zero than above.
  const DecimalCase cases[] = {
      {"8.25", {825, 2}},
      {"-0.5", {-5, 1}},
      {".5", {5, 1}},
      {"12.", {12, 0}},
      {"7", {7, 0}},
      {"+3.10", {310, 2}},
      {"-0", {0, 0}},
      {"0.000000000000000001", {1, 18}},
      {"9223372036854775807", {kInt64Max, 0}},
      {"-9223372036854775808", {kInt64Min, 0}},
      {"-9.223372036854775808", {kInt64Min, 18}},
  };
  for (const DecimalCase& c : cases) {
    EXPECT_EQ(ParseDecimal(c.Text), c.Value) << c.Text;
    EXPECT_EQ(StrToDecimal(c.Text), c.Value) << c.Text;
  }
}

// Texts that are no decimal number to any reader of decimals.
constexpr const char* kNoDecimalNumbers[] = {
    "",    ".",        "+",    "-.",   "+-1", "1,5", "1.2.3", " 1",  "1 ", "1e5",
    "1E5", "1,000.00", "0.1x", "0x10", "inf", "nan", "++1",   "--1", "+.", "1-",
};

TEST(ParseDecimalTest, RejectsOtherFormsAndValuesTooLargeToHold) {
  // The shared non-numbers plus values outside int64: 2^63, one below -2^63, and a value that only
  // rounding pushes to 2^63.
  std::vector<const char*> rejected(std::begin(kNoDecimalNumbers), std::end(kNoDecimalNumbers));
  rejected.insert(rejected.end(), {
                                      "9223372036854775808", "-9223372036854775809",
                                      "9223372036854775807.5",  // rounds up to 2^63
                                  });
  for (const char* text : rejected) {
    EXPECT_EQ(ParseDecimal(text), std::nullopt) << '"' << text << '"';
    EXPECT_THROW(StrToDecimal(text), EConvertError) << '"' << text << '"';
  }
}

// Digits past the 18th decimal are rounded into it; a tie exists only when the dropped digits are
// a 5 followed by nothing but zeros.
TEST(ParseDecimalTest, RoundsDecimalsBeyond18HalfToEven) {
  const DecimalCase cases[] = {
      {"0.0000000000000000005", {0, 18}},      // half, down to the even 0
      {"0.0000000000000000015", {2, 18}},      // half, up to the even 2
      {"0.0000000000000000025000", {2, 18}},   // trailing zeros keep it a half
      {"0.00000000000000000250001", {3, 18}},  // a later digit makes it more than half
      {"0.0000000000000000024999", {2, 18}},   // less than half
      {"-0.0000000000000000015", {-2, 18}},    // negatives round like their magnitude
      {"-0.0000000000000000025", {-2, 18}},    //
      {"0.9999999999999999999", {1'000'000'000'000'000'000, 18}},  // carry into the integer
      {"-9.2233720368547758075", {kInt64Min, 18}},  // rounds up onto the smallest value
  };
  for (const DecimalCase& c : cases) EXPECT_EQ(ParseDecimal(c.Text), c.Value) << c.Text;
}

// When the units at 18 decimals would pass int64 the scale drops until they fit, and rounding
// happens at that scale: 9.2233720368547758075 would round to 2^63 units at scale 18, so at scale
// 17 it is 922337203685477580.75, rounded to ...581.
TEST(ParseDecimalTest, KeepsAsManyDecimalsAsTheValueLeavesRoomFor) {
  const DecimalCase cases[] = {
      // Ten with 18 decimals would need 10^19 units.
      {"10.000000000000000000", {1'000'000'000'000'000'000, 17}},
      {"37.500000000000000000", {3'750'000'000'000'000'000, 17}},
      // Rounding up past the largest value with 18 decimals: one decimal fewer.
      {"9.2233720368547758075", {922'337'203'685'477'581, 17}},
      {"9223372036854775806.5", {kInt64Max - 1, 0}},  // no decimal left; half to even
  };
  for (const DecimalCase& c : cases) EXPECT_EQ(ParseDecimal(c.Text), c.Value) << c.Text;
}

// --- Doubles read from decimal texts

TEST(ParseDoubleTest, ReadsTheDecimalFormsIntoTheNearestDouble) {
  // 400 nines lie beyond the largest double, about 1.8e308, so they give nothing rather than
  // infinity.
  const std::string manyNines(400, '9');
  const std::string belowTheSmallestDouble = "0." + std::string(400, '0') + "1";
  // denorm_min is about 4.94e-324, and 5e-324 lies nearest to it.
  const std::string smallestDouble = "0." + std::string(323, '0') + "5";  // 4.94e-324 rounded
  const struct {
    std::string Text;
    double Value;
  } cases[] = {
      {"8.25", 8.25},
      {"-0.5", -0.5},
      {".5", 0.5},
      {"12.", 12.0},
      {"+3.10", 3.1},
      {"0.1", 0.1},
      {"1234.5", 1234.5},
      {"9007199254740993", 9007199254740992.0},  // a tie between two doubles: to the even one
      {"9007199254740995", 9007199254740996.0},
      {"9223372036854775808", 9223372036854775808.0},  // beyond what a Decimal holds
      {"1" + std::string(308, '0'), 1e308},
      {smallestDouble, std::numeric_limits<double>::denorm_min()},
      {belowTheSmallestDouble, 0.0},
      {"-" + belowTheSmallestDouble, -0.0},
      {"-0", -0.0},
  };
  for (const auto& c : cases) {
    const std::optional<double> value = ParseDouble(c.Text);
    ASSERT_TRUE(value.has_value()) << c.Text;
    EXPECT_EQ(*value, c.Value) << c.Text;
    // Sign bits are compared because -0.0 == 0.0; a value too small for any double underflows to a
    // zero that keeps the text's sign.
    EXPECT_EQ(std::signbit(*value), std::signbit(c.Value)) << c.Text;
  }
  EXPECT_EQ(ParseDouble(manyNines), std::nullopt);
  EXPECT_EQ(ParseDouble("-" + manyNines + ".5"), std::nullopt);
  // Leading zeros do not count toward the size: 300 nines are 10^300 - 1, nearest to the double
  // 1e300.
  EXPECT_EQ(ParseDouble("000" + manyNines.substr(0, 300)), 1e300);
}

TEST(ParseDoubleTest, RejectsWhatIsNoDecimalNumber) {
  for (const char* text : kNoDecimalNumbers) {
    EXPECT_EQ(ParseDouble(text), std::nullopt) << '"' << text << '"';
  }
}

// --- Currency

struct CurrencyCase {
  const char* Text;
  std::int64_t TenThousandths;
};

// Currency is a Decimal at scale 4, so units are ten-thousandths and the fifth decimal onward
// decides rounding: -1.23455 is -12345.5 units, which goes to the even -12346.
TEST(ParseCurrencyTest, ReadsFourDecimalsRoundingHalfToEven) {
  const CurrencyCase cases[] = {
      {"12.5", 125000},
      {"0", 0},
      {"-7.25", -72500},
      {"1.2345", 12345},
      {"0.00005", 0},
      {"0.00015", 2},
      {"-1.23455", -12346},
      {"-1.23445", -12344},
      {"0.00004999", 0},
      {"2.50001", 25000},
      // Just above a half, far beyond 18 decimals: rounded straight to four decimals.
      {"0.000050000000000000000001", 1},
      {"922337203685477.5807", kInt64Max},
      {"-922337203685477.5808", kInt64Min},
  };
  for (const CurrencyCase& c : cases) {
    // Every result comes back at scale 4, even for "0" and "12.5".
    EXPECT_EQ(ParseCurrency(c.Text), (Decimal{c.TenThousandths, 4})) << c.Text;
  }
}

TEST(ParseCurrencyTest, RejectsNonNumbersAndAmountsTooLargeToHold) {
  const char* const rejected[] = {
      "", "abc", "1,50", "922337203685477.5808", "922337203685478", "-922337203685477.5809"};
  // "922337203685477.5808" is one unit above int64's largest value at scale 4, and
  // "922337203685478" is past it by more.
  for (const char* text : rejected) EXPECT_EQ(ParseCurrency(text), std::nullopt) << text;
}

// --- Doubles

struct DoubleCase {
  double Value;
  Decimal Exact;
};

TEST(DoubleToDecimalTest, TakesFifteenSignificantDigits) {
  // The literal must differ from 3702.5 as a double, or the first case would not test the cut to
  // fifteen digits.
  static_assert(3702.5000000000005 != 3702.5, "a sum just above a half in binary");
  // The double is first cut to fifteen significant digits, which drops binary noise: 0.1 + 0.2
  // reads as 0.3 and 3702.5000000000005 as 3702.5; then the scale shrinks to the digits left, at
  // most 18.
  const DoubleCase cases[] = {
      {3702.5000000000005, {37025, 1}},
      {0.1 + 0.2, {3, 1}},  // 0.30000000000000004 in binary
      {42.25, {4225, 2}},
      {-42.25, {-4225, 2}},
      {0.0, {0, 0}},
      {-0.0, {0, 0}},
      {123456789012345678.0, {123456789012346000, 0}},  // the 16th digit rounds the 15th
      {1.25e-5, {125, 7}},
      {1e-20, {0, 18}},    // below the smallest decimal held
      {1.5e-18, {2, 18}},  // a half at 18 decimals goes to even
      {9.99999999999999e17, {999999999999999000, 0}},
  };
  for (const DoubleCase& c : cases) {
    EXPECT_EQ(DoubleToDecimal(c.Value), c.Exact) << c.Value;
  }
}

TEST(DoubleToDecimalTest, GivesNothingForValuesNoDecimalHolds) {
  // Values outside the int64 range of units, infinities and NaN have no Decimal.
  for (const double value : {1e19, -1e19, 1e300, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(DoubleToDecimal(value), std::nullopt) << value;
  }
}

// --- Rounding

struct RoundingCase {
  std::int64_t Numerator;
  std::int64_t Denominator;
  std::int64_t Rounded;
};

TEST(RoundHalfEvenTest, RoundsARatioToNearestWithTiesToEven) {
  // The cases at int64's ends check that the ratio still rounds right there: kInt64Max / 2 is
  // 4611686018427387903.5, a tie that goes to the even ...904.
  const RoundingCase cases[] = {
      {5, 2, 2},
      {7, 2, 4},
      {-5, 2, -2},
      {-7, 2, -4},
      {1, 3, 0},
      {2, 3, 1},
      {-1, 3, 0},
      {-2, 3, -1},
      {0, 7, 0},
      {450, 1, 450},
      {-450, 1, -450},
      {7500, 1000, 8},
      {6500, 1000, 6},
      {-6500, 1000, -6},
      {-7500, 1000, -8},
      {7501, 1000, 8},
      {kInt64Max, 1, kInt64Max},
      {kInt64Min, 1, kInt64Min},
      {kInt64Min, 2, kInt64Min / 2},
      {kInt64Max, 2, kInt64Max / 2 + 1},
      {kInt64Max, kInt64Max, 1},
      {kInt64Min + 1, kInt64Max, -1},
      {kInt64Min, kInt64Max, -1},
      {kInt64Max / 2, kInt64Max, 0},
  };
  for (const RoundingCase& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.Numerator, c.Denominator), c.Rounded)
        << c.Numerator << " / " << c.Denominator;
  }
}

// The Decimal overload rounds from all its digits at once, so 2.50001 goes to 3 and never passes
// through a tie; -0.5 is a tie that goes to the even 0.
TEST(RoundHalfEvenTest, RoundsADecimalToAWholeNumberInOneStep) {
  const struct {
    const char* Text;
    std::int64_t Rounded;
  } cases[] = {
      {"7.5", 8},
      {"6.5", 6},
      {"-6.5", -6},
      {"-7.5", -8},
      {"2.5", 2},
      {"2.50001", 3},  // a half only when every later digit is zero
      {"124.5", 124},
      {"125.5", 126},
      {"0.499999999999999999", 0},
      {"42", 42},
      {"-0.5", 0},
      {"9223372036854775807", kInt64Max},
      {"-9.223372036854775808", -9},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(StrToDecimal(c.Text)), c.Rounded) << c.Text;
}

TEST(MultiplyDecimalTest, MultipliesExactlyOrGivesNothing) {
  // The product keeps the decimal's scale: 0.125 times 60 is 7.500 at scale 3.
  EXPECT_EQ(MultiplyDecimal({125, 3}, 60), (Decimal{7500, 3}));
  EXPECT_EQ(MultiplyDecimal({-825, 2}, -4), (Decimal{3300, 2}));
  EXPECT_EQ(MultiplyDecimal({kInt64Min, 18}, 1), (Decimal{kInt64Min, 18}));
  EXPECT_EQ(MultiplyDecimal({kInt64Max, 0}, -1), (Decimal{-kInt64Max, 0}));
  EXPECT_EQ(MultiplyDecimal({0, 2}, kInt64Max), (Decimal{0, 2}));
  // Any product outside int64 gives nothing, including negating kInt64Min and kInt64Max / 60 + 1
  // units times 60.
  EXPECT_EQ(MultiplyDecimal({kInt64Min, 0}, -1), std::nullopt);
  EXPECT_EQ(MultiplyDecimal({kInt64Max / 60 + 1, 3}, 60), std::nullopt);
  EXPECT_EQ(MultiplyDecimal({4294967296, 0}, 4294967296), std::nullopt);  // 2^32 * 2^32
}

// --- Formatting

struct FormatCase {
  Decimal Value;
  int Decimals;
  const char* Text;
};

TEST(FormatFixedTest, WritesExactlyTheDecimalsAskedForRoundingHalfAwayFromZero) {
  // Unlike parsing, formatting rounds ties away from zero: 8.25 to one decimal is 8.3, 0.005 to
  // two is 0.01, and a result that rounds to zero has no minus sign.
  const FormatCase cases[] = {
      {{825, 2}, 2, "8.25"},
      {{825, 2}, 1, "8.3"},
      {{-825, 2}, 1, "-8.3"},
      {{824, 2}, 1, "8.2"},
      {{7, 0}, 2, "7.00"},
      {{5, 1}, 0, "1"},
      {{-5, 1}, 0, "-1"},
      {{12345, 2}, 0, "123"},
      {{0, 0}, 0, "0"},
      {{5, 3}, 2, "0.01"},
      {{-5, 3}, 2, "-0.01"},
      {{-4, 3}, 2, "0.00"},  // rounds to zero: no sign
      {{-4, 1}, 0, "0"},
      {{9995, 3}, 2, "10.00"},
      {{-9995, 3}, 2, "-10.00"},
      {{1, 18}, 18, "0.000000000000000001"},
      {{kInt64Min, 0}, 2, "-9223372036854775808.00"},
      {{kInt64Max, 18}, 0, "9"},
  };
  const FormatSettings dot;
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatFixed(c.Value, c.Decimals, dot), c.Text)
        << c.Value.Units << "e-" << c.Value.Scale << " to " << c.Decimals;
  }
}

TEST(FormatFixedTest, UsesTheDecimalSeparatorOfTheSettingsAndNoThousandsSeparator) {
  // Only DecimalSeparator reaches the output; the thousands separator is never written, however
  // large the number.
  FormatSettings comma;
  comma.DecimalSeparator = ",";
  comma.ThousandSeparator = ".";
  EXPECT_EQ(FormatFixed({123456789, 2}, 2, comma), "1234567,89");
  EXPECT_EQ(FormatFixed({-825, 2}, 2, comma), "-8,25");
  EXPECT_EQ(FormatFixed({825, 2}, 0, comma), "8");
}

struct RatioCase {
  std::int64_t Numerator;
  std::int64_t Denominator;
  int Decimals;
  const char* Text;
};

TEST(FormatRatioTest, WritesTheExactRatioRoundingHalfAwayFromZero) {
  // The ratio is rounded from the exact fraction, not a double: 2/3 to 18 decimals ends in 7, and
  // 599/60 = 9.983... becomes 10.0 as the carry reaches the whole part.
  const RatioCase cases[] = {
      {50, 60, 2, "0.83"},
      {45, 60, 2, "0.75"},
      {-1, 8, 2, "-0.13"},
      {1, 8, 2, "0.13"},
      {-1, 300, 2, "0.00"},  // rounds to zero: no sign
      {90, 60, 1, "1.5"},
      {89, 60, 0, "1"},
      {1, 3, 18, "0.333333333333333333"},
      {2, 3, 18, "0.666666666666666667"},
      {599, 60, 1, "10.0"},  // 9.983: the carry reaches the whole part
      {kInt64Min, 1, 0, "-9223372036854775808"},
      {kInt64Max, 1'000'000'000'000'000'000, 18, "9.223372036854775807"},
      {kInt64Min, 1'000'000'000'000'000'000, 2, "-9.22"},
  };
  const FormatSettings dot;
  for (const RatioCase& c : cases) {
    EXPECT_EQ(FormatRatio(c.Numerator, c.Denominator, c.Decimals, dot), c.Text)
        << c.Numerator << " / " << c.Denominator << " to " << c.Decimals;
  }
  FormatSettings comma;
  comma.DecimalSeparator = ",";
  EXPECT_EQ(FormatRatio(50, 60, 2, comma), "0,83");
}

// The roundings a person gets on paper, where binary doubles would give other results.
TEST(ExactArithmeticTest, RoundsAsThePaperRulesSay) {
  // Each case pairs a rule with the result computed; Rule is only the failure message. Reading
  // "2.50001" as currency keeps 2.5000, a tie that goes to 2, while the Decimal itself rounds to
  // 3.
  const FormatSettings dot;
  const struct {
    const char* Rule;
    std::string Result;
    const char* Expected;
  } cases[] = {
      {"sales '2.50001' read as currency is 2.5000, then rounded to even",
       IntToStr(RoundHalfEven(ParseCurrency("2.50001").value())), "2"},
      {"decimal '2.50001' rounded in one step", IntToStr(RoundHalfEven(StrToDecimal("2.50001"))),
       "3"},
      {"'0.125' hours in minutes: 7.5 goes to the even 8",
       IntToStr(RoundHalfEven(MultiplyDecimal(StrToDecimal("0.125"), 60).value())), "8"},
      // As doubles, 105 / 150 * 45 is 31.499999999999996 and would round to 31.
      {"S 105, L 150, U 45: 105 * 45 / 150 = 31.5 goes to the even 32",
       IntToStr(RoundHalfEven(105 * 45, 150)), "32"},
      {"%.2f of 12.345", FormatFixed(StrToDecimal("12.345"), 2, dot), "12.35"},
      {"%.2f of '2.675'", FormatFixed(StrToDecimal("2.675"), 2, dot), "2.68"},
      {"%.2f of 0.125", FormatFixed(StrToDecimal("0.125"), 2, dot), "0.13"},
      {"%.2f of -0.125", FormatFixed(StrToDecimal("-0.125"), 2, dot), "-0.13"},
      {"%.2f of the double 3702.5000000000005, taken at 15 significant digits",
       FormatFixed(DoubleToDecimal(3702.5000000000005).value(), 2, dot), "3702.50"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Result, c.Expected) << c.Rule;
}

// The width counts digits only: -5 at width 3 is "-005", and a number longer than the width is not
// cut.
TEST(IntToStrTest, PadsWithZerosAfterTheSign) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(930), "930");
  EXPECT_EQ(IntToStr(905, 4), "0905");
  EXPECT_EQ(IntToStr(-5, 3), "-005");
  EXPECT_EQ(IntToStr(123456, 4), "123456");
  EXPECT_EQ(IntToStr(kInt64Min), "-9223372036854775808");
}

// --- Format settings and the process locale

constexpr const char* kGermanLocale = "de_DE.UTF-8";

// Switches the process locale for one scope and back to "C" however the scope ends.
class ProcessLocaleGuard {
 public:
  // Remembers whether the switch worked so the test can assert it; the destructor goes back to "C"
  // even when the switch failed.
  explicit ProcessLocaleGuard(const char* name) : FSwitched(SetProcessLocale(name)) {}
  ~ProcessLocaleGuard() { SetProcessLocale("C"); }
  ProcessLocaleGuard(const ProcessLocaleGuard&) = delete;
  ProcessLocaleGuard& operator=(const ProcessLocaleGuard&) = delete;

  bool Switched() const { return FSwitched; }

 private:
  bool FSwitched;
};

TEST(FormatSettingsTest, UnknownLocaleGivesTheCLocaleSeparators) {
  // An unknown locale name falls back to the C locale's point and an empty thousands separator.
  const FormatSettings settings = ReadLocaleFormatSettings("xx_NOWHERE.UTF-8");
  EXPECT_EQ(settings.DecimalSeparator, ".");
  EXPECT_EQ(settings.ThousandSeparator, "");
}

TEST(FormatSettingsTest, ExportSettingsWriteAPointWhateverTheRegionalSettings) {
  FormatSettings regional;
  regional.DecimalSeparator = ",";
  regional.ThousandSeparator = ".";
  FormatSettings exportSettings;
  // Export settings write a point whatever the regional separators they are derived from; the
  // regional settings themselves keep the comma.
  InitExportFormatSettings(exportSettings, regional);
  EXPECT_EQ(FormatFixed({1234567, 3}, 2, exportSettings), "1234.57");
  EXPECT_EQ(FormatRatio(50, 60, 2, exportSettings), "0.83");
  EXPECT_EQ(FormatFixed({1234567, 3}, 2, regional), "1234,57");
}

TEST(FormatSettingsTest, GermanLocaleHasADecimalCommaButExportSettingsKeepThePoint) {
  if (!LocaleInstalled(kGermanLocale)) GTEST_SKIP() << kGermanLocale << " is not installed";

  const FormatSettings german = ReadLocaleFormatSettings(kGermanLocale);
  EXPECT_EQ(german.DecimalSeparator, ",");
  EXPECT_EQ(german.ThousandSeparator, ".");

  FormatSettings exportSettings;
  InitExportFormatSettings(exportSettings, german);
  EXPECT_EQ(exportSettings.DecimalSeparator, ".");
  // Derived from German settings, the export thousands separator becomes a comma.
  EXPECT_EQ(exportSettings.ThousandSeparator, ",");
}

TEST(FormatSettingsTest, NumbersIgnoreTheProcessLocale) {
  if (!LocaleInstalled(kGermanLocale)) GTEST_SKIP() << kGermanLocale << " is not installed";

  FormatSettings exportSettings;
  InitExportFormatSettings(exportSettings);
  const ProcessLocaleGuard germanProcess(kGermanLocale);
  ASSERT_TRUE(germanProcess.Switched());
  // Confirms the switch took effect, so the checks below do test that the routines ignore the
  // process locale.
  ASSERT_EQ(ProcessDecimalPoint(), ",");  // the C library now writes commas

  // The parsers accept only the point even while the C library expects a comma.
  EXPECT_EQ(ParseDecimal("8.25"), (Decimal{825, 2}));
  EXPECT_EQ(ParseDecimal("8,25"), std::nullopt);
  EXPECT_EQ(ParseCurrency("8.25"), (Decimal{82500, 4}));
  EXPECT_EQ(FormatFixed({825, 2}, 2, exportSettings), "8.25");
  // Reading the C locale's settings is also unaffected by the process locale.
  EXPECT_EQ(ReadLocaleFormatSettings("C").DecimalSeparator, ".");
}

}  // namespace

}  // namespace faldine
