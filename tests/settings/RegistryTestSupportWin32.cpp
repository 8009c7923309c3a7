/*
 * Implements the registry test helpers with the Win32 registry API, each call opening a key below
 * HKEY_CURRENT_USER afresh and closing it before returning. The three setters share SetValue,
 * which creates the key when needed and writes raw bytes of the given type. The two readers share
 * QueryValue, which first asks for the size, then fetches the value as UTF-16 text and reports its
 * type. Failures surface as gtest assertion failures in the calling test.
 */
#include "settings/RegistryTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace faldine {

namespace {

void SetValue(const std::wstring& keyPath, const std::wstring& name, DWORD type, const void* data,
              std::size_t size) {
  HKEY key = nullptr;
  // ASSERT_EQ returns from this void function on failure, so a key that could not be created is
  // never written to or closed.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data),
                           static_cast<DWORD>(size)),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// The value's type and its data as UTF-16 text; a type of REG_NONE when it is missing.
DWORD QueryValue(const std::wstring& keyPath, const std::wstring& name, std::wstring& text) {
  DWORD type = REG_NONE;
  DWORD size = 0;
  // A null data pointer asks only for the type and the size in bytes; RRF_NOEXPAND returns
  // REG_EXPAND_SZ text unexpanded, and RRF_RT_ANY lets every type through so the caller can tell
  // them apart.
  if (RegGetValueW(HKEY_CURRENT_USER, keyPath.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND,
                   &type, nullptr, &size) != ERROR_SUCCESS) {
    return REG_NONE;
  }
  // One spare character beyond the reported byte size leaves room for a terminator when the stored
  // data lacks one.
  text.assign(size / sizeof(wchar_t) + 1, L'\0');
  RegGetValueW(HKEY_CURRENT_USER, keyPath.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type,
               text.data(), &size);
  // The second call sets size to the bytes actually written; stripping every trailing null then
  // gives "ab" for REG_SZ "ab\0" and drops a multi-string's closing double null.
  text.resize(size / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return type;
}

}  // namespace

void SetRegistryString(const std::wstring& keyPath, const std::wstring& name,
                       const std::wstring& text) {
  // The byte count includes the terminating null, which REG_SZ data carries: "ab" is written as 6
  // bytes.
  SetValue(keyPath, name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

void SetRegistryMultiString(const std::wstring& keyPath, const std::wstring& name,
                            const std::vector<std::wstring>& texts) {
  std::wstring data;
  // Each string is followed by its own null and one more closes the list: {"a", "b"} gives
  // a\0b\0\0, five characters or 10 bytes.
  for (const std::wstring& text : texts) data += text + L'\0';
  data += L'\0';
  SetValue(keyPath, name, REG_MULTI_SZ, data.data(), data.size() * sizeof(wchar_t));
}

void SetRegistryDword(const std::wstring& keyPath, const std::wstring& name, std::uint32_t number) {
  const DWORD value = number;
  SetValue(keyPath, name, REG_DWORD, &value, sizeof value);
}

std::optional<std::wstring> RegistryString(const std::wstring& keyPath, const std::wstring& name) {
  std::wstring text;
  if (QueryValue(keyPath, name, text) != REG_SZ) return std::nullopt;
  return text;
}

bool IsRegistryMultiString(const std::wstring& keyPath, const std::wstring& name) {
  std::wstring text;
  return QueryValue(keyPath, name, text) == REG_MULTI_SZ;
}

std::vector<std::wstring> RegistrySubkeys(const std::wstring& keyPath) {
  std::vector<std::wstring> names;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &key) !=
      ERROR_SUCCESS) {
    return names;
  }
  // 256 characters hold the longest key name the registry allows, 255, plus its null.
  wchar_t name[256];
  for (DWORD index = 0;; ++index) {
    DWORD length = 256;
    // Past the last subkey the call returns ERROR_NO_MORE_ITEMS, which ends the loop; on success
    // length is the name's length without its null.
    if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    names.emplace_back(name, length);
  }
  RegCloseKey(key);
  return names;
}

void DeleteRegistryKey(const std::wstring& keyPath) {
  const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, keyPath.c_str());
  // A key that does not exist counts as removed, so tests may clean up keys they never created.
  EXPECT_TRUE(status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) << status;
}

}  // namespace faldine
