// Direct access to the current user's registry for the registry store's tests: values
// of the types a .reg file or QSettings may leave, written and read back as the registry
// holds them, and test keys removed. Key paths are below HKEY_CURRENT_USER. Windows only;
// the registry calls are in RegistryTestSupportWin32.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace faldine {

// Each sets the value `name` of the key `keyPath`, creating the key when needed; a
// failure fails the test.
void SetRegistryString(const std::wstring& keyPath, const std::wstring& name,
                       const std::wstring& text);  // REG_SZ
void SetRegistryMultiString(const std::wstring& keyPath, const std::wstring& name,
                            const std::vector<std::wstring>& texts);  // REG_MULTI_SZ
void SetRegistryDword(const std::wstring& keyPath, const std::wstring& name,
                      std::uint32_t number);  // REG_DWORD

// The text of the value `name` of `keyPath` when it is a string (REG_SZ); nothing when
// it is missing or of another type.
std::optional<std::wstring> RegistryString(const std::wstring& keyPath, const std::wstring& name);
// Whether the value `name` of `keyPath` is a multi-string (REG_MULTI_SZ).
bool IsRegistryMultiString(const std::wstring& keyPath, const std::wstring& name);

// The names of the subkeys of `keyPath`, as stored; none when it is missing.
std::vector<std::wstring> RegistrySubkeys(const std::wstring& keyPath);

// Removes `keyPath` with everything in it, when it exists.
void DeleteRegistryKey(const std::wstring& keyPath);

}  // namespace faldine
