#include "text/Numbers.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <clocale>
#include <limits>

#include "text/ConvertError.h"

namespace {

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// --- Integers

struct IntegerCase {
  const char* Text;
  std::int32_t Value;
};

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
    EXPECT_EQ(ParseInteger(c.Text), c.Value) << c.Text;
    EXPECT_EQ(StrToInt(c.Text), c.Value) << c.Text;
  }
}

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

TEST(ParseDecimalTest, RejectsOtherFormsAndValuesTooLargeToHold) {
  const char* const rejected[] = {
      "",
      ".",
      "+",
      "-.",
      "+-1",
      "1,5",
      "1.2.3",
      " 1",
      "1 ",
      "1e5",
      "1E5",
      "1,000.00",
      "0.1x",
      "0x10",
      "inf",
      "nan",
      "9223372036854775808",
      "-9223372036854775809",
      "10.000000000000000000",  // ten with 18 decimals needs 10^19 units
  };
  for (const char* text : rejected) {
    EXPECT_EQ(ParseDecimal(text), std::nullopt) << '"' << text << '"';
    EXPECT_THROW(StrToDecimal(text), EConvertError) << '"' << text << '"';
  }
}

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

  // Rounding up past the largest value overflows.
  EXPECT_EQ(ParseDecimal("9.2233720368547758075"), std::nullopt);
}

// --- Money

struct MoneyCase {
  const char* Text;
  std::int64_t Units;
};

TEST(ParseMoneyTest, ReadsTenThousandthsRoundingHalfToEven) {
  const MoneyCase cases[] = {
      {"12.5", 125000},
      {"0", 0},
      {"-7.25", -72500},
      {"1.2345", 12345},
      {"0.00005", 0},
      {"0.00015", 2},
      {"-1.23455", -12346},
      {"-1.23445", -12344},
      {"0.00004999", 0},
      // Just above a half, far beyond 18 decimals: rounded straight to four decimals.
      {"0.000050000000000000000001", 1},
      {"922337203685477.5807", kInt64Max},
      {"-922337203685477.5808", kInt64Min},
  };
  for (const MoneyCase& c : cases) EXPECT_EQ(ParseMoney(c.Text), c.Units) << c.Text;
}

TEST(ParseMoneyTest, RejectsNonNumbersAndAmountsTooLargeToHold) {
  const char* const rejected[] = {
      "", "abc", "1,50", "922337203685477.5808", "922337203685478", "-922337203685477.5809"};
  for (const char* text : rejected) EXPECT_EQ(ParseMoney(text), std::nullopt) << text;
}

// --- Rounding

struct RoundingCase {
  std::int64_t Numerator;
  std::int64_t Denominator;
  std::int64_t Rounded;
};

TEST(RoundHalfEvenTest, RoundsToNearestWithTiesToEven) {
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

// --- Formatting

struct FormatCase {
  Decimal Value;
  int Decimals;
  const char* Text;
};

TEST(FormatFixedTest, WritesExactlyTheDecimalsAskedForRoundingHalfAwayFromZero) {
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
  FormatSettings comma;
  comma.DecimalSeparator = ",";
  comma.ThousandSeparator = ".";
  EXPECT_EQ(FormatFixed({123456789, 2}, 2, comma), "1234567,89");
  EXPECT_EQ(FormatFixed({-825, 2}, 2, comma), "-8,25");
  EXPECT_EQ(FormatFixed({825, 2}, 0, comma), "8");
}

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

bool LocaleInstalled(const char* name) {
  const locale_t locale = newlocale(LC_ALL_MASK, name, nullptr);
  if (locale == nullptr) return false;
  freelocale(locale);
  return true;
}

// Switches the process locale for one scope and back to "C" however the scope ends.
class ProcessLocaleGuard {
 public:
  explicit ProcessLocaleGuard(const char* name) { FSwitched = std::setlocale(LC_ALL, name); }
  ~ProcessLocaleGuard() { std::setlocale(LC_ALL, "C"); }
  ProcessLocaleGuard(const ProcessLocaleGuard&) = delete;
  ProcessLocaleGuard& operator=(const ProcessLocaleGuard&) = delete;

  bool Switched() const { return FSwitched != nullptr; }

 private:
  const char* FSwitched = nullptr;
};

TEST(FormatSettingsTest, UnknownLocaleGivesTheCLocaleSeparators) {
  const FormatSettings settings = ReadLocaleFormatSettings("xx_NOWHERE.UTF-8");
  EXPECT_EQ(settings.DecimalSeparator, ".");
  EXPECT_EQ(settings.ThousandSeparator, "");
}

TEST(FormatSettingsTest, ExportSettingsAreFixedWhateverTheRegionalSettings) {
  FormatSettings regional;
  regional.DecimalSeparator = ",";
  regional.ThousandSeparator = ".";
  regional.DateSeparator = '.';
  regional.TimeSeparator = '.';
  regional.ShortDateFormat = "dd.mm.yyyy";
  regional.ShortTimeFormat = "h:nn";
  regional.LongTimeFormat = "h:nn:ss";

  for (const FormatSettings& base : {regional, RegionalFormatSettings()}) {
    FormatSettings settings;
    InitExportFormatSettings(settings, base);
    EXPECT_EQ(settings.DecimalSeparator, ".");
    EXPECT_EQ(settings.ThousandSeparator, ",");
    EXPECT_EQ(settings.DateSeparator, '-');
    EXPECT_EQ(settings.TimeSeparator, ':');
    EXPECT_EQ(settings.ShortDateFormat, "yyyy-mm-dd");
    EXPECT_EQ(settings.ShortTimeFormat, "hh:nn");
    EXPECT_EQ(settings.LongTimeFormat, "hh:nn:ss");
  }
}

TEST(FormatSettingsTest, GermanLocaleHasADecimalCommaButExportSettingsKeepThePoint) {
  if (!LocaleInstalled(kGermanLocale)) GTEST_SKIP() << kGermanLocale << " is not installed";

  const FormatSettings german = ReadLocaleFormatSettings(kGermanLocale);
  EXPECT_EQ(german.DecimalSeparator, ",");
  EXPECT_EQ(german.ThousandSeparator, ".");

  FormatSettings exportSettings;
  InitExportFormatSettings(exportSettings, german);
  EXPECT_EQ(exportSettings.DecimalSeparator, ".");
  EXPECT_EQ(exportSettings.ThousandSeparator, ",");
}

TEST(FormatSettingsTest, NumbersIgnoreTheProcessLocale) {
  if (!LocaleInstalled(kGermanLocale)) GTEST_SKIP() << kGermanLocale << " is not installed";

  FormatSettings exportSettings;
  InitExportFormatSettings(exportSettings);
  const ProcessLocaleGuard germanProcess(kGermanLocale);
  ASSERT_TRUE(germanProcess.Switched());
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");  // the C library now writes commas

  EXPECT_EQ(ParseDecimal("8.25"), (Decimal{825, 2}));
  EXPECT_EQ(ParseDecimal("8,25"), std::nullopt);
  EXPECT_EQ(ParseMoney("8.25"), 82500);
  EXPECT_EQ(FormatFixed({825, 2}, 2, exportSettings), "8.25");
  EXPECT_EQ(ReadLocaleFormatSettings("C").DecimalSeparator, ".");
}

}  // namespace
