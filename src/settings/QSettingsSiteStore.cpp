#include "settings/QSettingsSiteStore.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "files/FileSystem.h"
#include "settings/QtStrings.h"

namespace faldine {

namespace {

const QString kWindowGeometryKey = QStringLiteral("MainWindowGeometry");

// The value's key in QSettings' terms: "group/key", or "key" in the root.
QString KeyPath(const std::string& group, const std::string& key) {
  return ToQString(group.empty() ? key : group + '/' + key);
}

std::vector<std::string> ToStdStrings(const QStringList& texts) {
  std::vector<std::string> strings;
  for (const QString& text : texts) strings.push_back(text.toStdString());
  return strings;
}

// The path as the system names the file.
std::string NativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Why the file cannot be read: the error of opening or reading it; empty when both work
// or when it is neither a regular file nor a directory (a FIFO is never waited for).
std::string ReadError(const QString& path) {
  const std::string nativePath = NativePath(path);
  if (DirectoryExists(nativePath)) return std::strerror(EISDIR);
  errno = 0;
  const ReadOnlyFile file(nativePath);
  if (!file.IsOpen()) return errno == 0 ? "" : std::strerror(errno);
  char byte;
  return file.ReadAt(0, &byte, 1) ? "" : std::strerror(errno);
}

// The system's error that keeps this user from writing `path`: that of finding it (a
// folder on its way missing, or not a folder), or of its permissions or its file
// system; 0 when nothing is found against writing it.
int WriteAccessError(const QString& path) {
  std::error_code error;
  static_cast<void>(std::filesystem::status(NativePath(path), error));  // its error only
  if (error) return error.value();
  if (QFileInfo(path).isWritable()) return 0;
  return QStorageInfo(path).isReadOnly() ? EROFS : EACCES;
}

// Why the file cannot be written: what WriteAccessError finds against it, or against its
// folder when the file does not exist; empty when it finds nothing against writing.
std::string WriteError(const QString& path) {
  int error = WriteAccessError(path);
  if (error == ENOENT) error = WriteAccessError(QFileInfo(path).path());
  return error == 0 ? "" : std::strerror(error);
}

// What went wrong with the store's file, for `status` (not QSettings::NoError): the
// system's error where it tells one, `otherwise` when it does not.
std::string StoreProblem(QSettings::Status status, const std::string& error,
                         const char* otherwise) {
  if (status == QSettings::FormatError) return "not in the settings file format";
  return error.empty() ? otherwise : error;
}

}  // namespace

QSettingsSiteStore::QSettingsSiteStore(const QString& applicationName, MessageSink onMessage)
    : GroupedSiteStore(std::move(onMessage), KeyCase::Sensitive),
      FSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vantrel"),
                applicationName) {
  // QSettings reads the file when it is opened.
  if (FSettings.status() == QSettings::NoError) return;
  FReadFailure = "Unable to read the settings store " + FSettings.fileName().toStdString() + ": " +
                 StoreProblem(FSettings.status(), ReadError(FSettings.fileName()), "access error");
}

std::string QSettingsSiteStore::Location() const { return FSettings.fileName().toStdString(); }

std::string QSettingsSiteStore::FilePath() const {
#ifdef Q_OS_WIN
  return {};
#else
  return Location();
#endif
}

StoredValue QSettingsSiteStore::ReadValue(const std::string& group, const std::string& key) {
  const QVariant value = FSettings.value(KeyPath(group, key));
  if (!value.isValid()) return {};
  // A hand-written value with an unquoted comma: QSettings has already split it at its
  // commas and removed the quotes.
  if (value.userType() == QMetaType::QStringList) {
    return StoredValue::OfList(ToStdStrings(value.toStringList()));
  }
  return StoredValue::OfText(value.toString().toStdString());
}

void QSettingsSiteStore::WriteText(const std::string& group, const std::string& key,
                                   const std::string& text) {
  FSettings.setValue(KeyPath(group, key), ToQString(text));
}

std::vector<std::string> QSettingsSiteStore::KeysOf(const std::string& group) {
  FSettings.beginGroup(ToQString(group));
  const QStringList keys = FSettings.childKeys();
  FSettings.endGroup();
  return ToStdStrings(keys);
}

std::vector<std::string> QSettingsSiteStore::Groups() {
  return ToStdStrings(FSettings.childGroups());
}

void QSettingsSiteStore::ClearGroup(const std::string& group,
                                    const std::vector<std::string>& kept) {
  FSettings.beginGroup(ToQString(group));
  for (const QString& key : FSettings.allKeys()) {
    if (std::find(kept.begin(), kept.end(), key.toStdString()) == kept.end()) FSettings.remove(key);
  }
  FSettings.endGroup();
}

bool QSettingsSiteStore::Sync() {
  if (FReadFailure) return false;
  FSettings.sync();
  if (FSettings.status() == QSettings::NoError) return true;
  FWriteFailure = "Unable to write the settings store " + FSettings.fileName().toStdString() +
                  ": " +
                  StoreProblem(FSettings.status(), WriteError(FSettings.fileName()),
                               "the file could not be written") +
                  ". The sites and settings of this session are not saved.";
  return false;
}

std::string QSettingsSiteStore::LoadWindowGeometry() {
  if (FReadFailure) return {};
  return FSettings.value(kWindowGeometryKey).toByteArray().toStdString();
}

void QSettingsSiteStore::StoreWindowGeometry(std::string_view geometry) {
  if (FReadFailure) return;
  FSettings.setValue(kWindowGeometryKey,
                     QByteArray(geometry.data(), static_cast<qsizetype>(geometry.size())));
}

}  // namespace faldine
