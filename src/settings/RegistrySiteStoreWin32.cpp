#include "settings/RegistrySiteStore.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "text/TextUtils.h"
#include "text/WideText.h"

namespace faldine {

namespace {

// The system's text for a registry call's result, without its final full stop.
std::string ErrorText(LSTATUS error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text =
      length == 0 ? "error " + std::to_string(error) : Utf8FromWide({buffer, length});
  LocalFree(buffer);
  text = std::string(Trim(text));
  if (text.ends_with('.')) text.pop_back();
  return text;
}

struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using OpenKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// A key of the current user opened with `access`, or the error that kept it closed.
struct KeyOpening {
  OpenKey Key;
  LSTATUS Status;
};

KeyOpening OpenExistingKey(const std::string& path, REGSAM access) {
  HKEY key = nullptr;
  const LSTATUS status =
      RegOpenKeyExW(HKEY_CURRENT_USER, WideFromUtf8(path).c_str(), 0, access, &key);
  return {OpenKey(status == ERROR_SUCCESS ? key : nullptr), status};
}

KeyOpening CreateKey(const std::string& path) {
  HKEY key = nullptr;
  const LSTATUS status =
      RegCreateKeyExW(HKEY_CURRENT_USER, WideFromUtf8(path).c_str(), 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr);
  return {OpenKey(status == ERROR_SUCCESS ? key : nullptr), status};
}

// The names of a key's values or subkeys, as `enumerate` (RegEnumValueW or
// RegEnumKeyExW, given the index, a buffer and its length) lists them.
template <typename Enumerate>
std::vector<std::string> NamesOf(HKEY key, Enumerate enumerate) {
  std::vector<std::string> names;
  std::wstring name(16384, L'\0');  // the longest name the registry allows, and its end
  for (DWORD index = 0;; ++index) {
    DWORD length = static_cast<DWORD>(name.size());
    if (enumerate(key, index, name.data(), &length) != ERROR_SUCCESS) return names;
    names.push_back(Utf8FromWide({name.data(), length}));
  }
}

std::vector<std::string> ValueNamesOf(HKEY key) {
  return NamesOf(key, [](HKEY k, DWORD index, wchar_t* name, DWORD* length) {
    return RegEnumValueW(k, index, name, length, nullptr, nullptr, nullptr, nullptr);
  });
}

std::vector<std::string> SubkeyNamesOf(HKEY key) {
  return NamesOf(key, [](HKEY k, DWORD index, wchar_t* name, DWORD* length) {
    return RegEnumKeyExW(k, index, name, length, nullptr, nullptr, nullptr, nullptr);
  });
}

// A value's type and its data, as the registry holds them.
struct RawValue {
  DWORD Type = REG_NONE;
  std::vector<BYTE> Data;
};

// The value `name` of `key`; the status of the read beside it.
LSTATUS ReadRawValue(HKEY key, const std::wstring& name, RawValue& value) {
  for (;;) {
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, &value.Type, nullptr, &size);
    if (status != ERROR_SUCCESS) return status;
    // Zeros after the data: a string stored without its end still ends, and a number
    // stored shorter than its type still fills it.
    value.Data.assign(size + sizeof(std::int64_t), 0);
    status = RegQueryValueExW(key, name.c_str(), nullptr, &value.Type, value.Data.data(), &size);
    if (status != ERROR_MORE_DATA) return status;  // else it grew in between: again
  }
}

// A text as QSettings keeps it: one that begins with '@' gets one more '@' in front, so
// that it is never taken for one of QSettings' own "@…" forms.
std::string EscapedText(const std::string& text) {
  return text.starts_with('@') ? '@' + text : text;
}

std::string UnescapedText(std::string text) {
  if (text.starts_with("@@")) text.erase(0, 1);
  return text;
}

// The texts of a string's data: one text up to its end, or for a multi-string the
// texts up to the first empty one.
std::vector<std::string> TextsOf(const RawValue& value, bool multiString) {
  std::vector<std::string> texts;
  const auto* characters = reinterpret_cast<const wchar_t*>(value.Data.data());
  const std::size_t count = value.Data.size() / sizeof(wchar_t);
  for (std::size_t start = 0; start < count;) {
    const std::wstring_view text(characters + start);  // the data ends in zeros
    if (multiString && text.empty()) break;
    texts.push_back(UnescapedText(Utf8FromWide(text)));
    if (!multiString) break;
    start += text.size() + 1;
  }
  return texts;
}

template <typename Integer>
std::string DecimalOf(const RawValue& value) {
  Integer number;
  std::memcpy(&number, value.Data.data(), sizeof number);  // the data has room for it
  return std::to_string(number);
}

// The value as QSettings reads it; REG_BINARY as UTF-16 text, the form QSettings gives
// a text that holds a zero character.
StoredValue StoredValueOf(const RawValue& value) {
  switch (value.Type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
    case REG_BINARY:
      return StoredValue::OfText(TextsOf(value, false).front());
    case REG_MULTI_SZ:
      return StoredValue::OfList(TextsOf(value, true));
    case REG_DWORD:
      return StoredValue::OfText(DecimalOf<std::int32_t>(value));
    case REG_QWORD:
      return StoredValue::OfText(DecimalOf<std::int64_t>(value));
    default:
      return {};
  }
}

}  // namespace

RegistrySiteStore::RegistrySiteStore(const std::string& applicationName, MessageSink onMessage)
    : GroupedSiteStore(std::move(onMessage), KeyCase::Ignored),
      FKeyPath("Software\\Vantrel\\" + applicationName) {
  const KeyOpening root = OpenExistingKey(FKeyPath, KEY_READ);
  if (root.Status == ERROR_SUCCESS || root.Status == ERROR_FILE_NOT_FOUND) return;
  FReadFailure = "Unable to read the settings store " + Location() + ": " + ErrorText(root.Status);
}

std::string RegistrySiteStore::Location() const { return "HKEY_CURRENT_USER\\" + FKeyPath; }

std::string RegistrySiteStore::KeyPathOf(const std::string& group) const {
  return group.empty() ? FKeyPath : FKeyPath + '\\' + group;
}

void RegistrySiteStore::ReportReadError(const std::string& group, const std::string& cause) const {
  Report("Unable to read the settings store HKEY_CURRENT_USER\\" + KeyPathOf(group) + ": " + cause);
}

void RegistrySiteStore::NoteWriteError(const std::string& cause) {
  if (!FWriteError) FWriteError = cause;
}

StoredValue RegistrySiteStore::ReadValue(const std::string& group, const std::string& key) {
  const KeyOpening opening = OpenExistingKey(KeyPathOf(group), KEY_QUERY_VALUE);
  if (opening.Status == ERROR_FILE_NOT_FOUND) return {};
  RawValue value;
  const LSTATUS status =
      opening.Key ? ReadRawValue(opening.Key.get(), WideFromUtf8(key), value) : opening.Status;
  if (status == ERROR_SUCCESS) return StoredValueOf(value);
  if (status != ERROR_FILE_NOT_FOUND) ReportReadError(group, ErrorText(status));
  return {};
}

void RegistrySiteStore::WriteText(const std::string& group, const std::string& key,
                                  const std::string& text) {
  const KeyOpening opening = CreateKey(KeyPathOf(group));
  if (!opening.Key) return NoteWriteError(ErrorText(opening.Status));
  const std::wstring data = WideFromUtf8(EscapedText(text));
  const LSTATUS status =
      RegSetValueExW(opening.Key.get(), WideFromUtf8(key).c_str(), 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(data.c_str()),
                     static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));  // with its end
  if (status != ERROR_SUCCESS) NoteWriteError(ErrorText(status));
}

std::vector<std::string> RegistrySiteStore::KeysOf(const std::string& group) {
  const KeyOpening opening = OpenExistingKey(KeyPathOf(group), KEY_QUERY_VALUE);
  return opening.Key ? ValueNamesOf(opening.Key.get()) : std::vector<std::string>{};
}

std::vector<std::string> RegistrySiteStore::Groups() {
  const KeyOpening opening = OpenExistingKey(FKeyPath, KEY_ENUMERATE_SUB_KEYS);
  return opening.Key ? SubkeyNamesOf(opening.Key.get()) : std::vector<std::string>{};
}

void RegistrySiteStore::ClearGroup(const std::string& group, const std::vector<std::string>& kept) {
  const KeyOpening opening = OpenExistingKey(
      KeyPathOf(group), KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_ENUMERATE_SUB_KEYS | DELETE);
  if (opening.Status == ERROR_FILE_NOT_FOUND) return;
  if (!opening.Key) return NoteWriteError(ErrorText(opening.Status));
  const auto check = [this](LSTATUS status) {
    if (status != ERROR_SUCCESS) NoteWriteError(ErrorText(status));
  };
  for (const std::string& name : ValueNamesOf(opening.Key.get())) {
    const bool isKept = std::any_of(kept.begin(), kept.end(),
                                    [&](const std::string& key) { return SameKey(key, name); });
    if (!isKept) check(RegDeleteValueW(opening.Key.get(), WideFromUtf8(name).c_str()));
  }
  for (const std::string& name : SubkeyNamesOf(opening.Key.get())) {
    check(RegDeleteTreeW(opening.Key.get(), WideFromUtf8(name).c_str()));
  }
}

bool RegistrySiteStore::Sync() {
  if (FReadFailure) return false;
  if (!FWriteError) return true;
  FWriteFailure = "Unable to write the settings store " + Location() + ": " + *FWriteError +
                  ". The sites and settings of this session are not saved.";
  FWriteError.reset();
  return false;
}

}  // namespace faldine
