// The XML document object: one per program, reused for every file a run loads.
//
// Load reads a file in UTF-8 (with or without byte order mark), UTF-16 (with byte order
// mark) or any ASCII-compatible encoding its XML declaration names (see
// Utf8Encoder::IsAsciiCompatible), and turns it into UTF-8 before parsing. Other
// encodings (UTF-7, ISO-2022-KR, UTF-32) fail the load: the file could not be read again
// once saved in them. It accepts only what a conforming XML reader accepts (see
// IsAcceptedXmlDocument): bytes invalid in the encoding, characters XML forbids,
// entity definitions in a DOCTYPE and references to entities other than the five
// predefined ones make it fail. Nothing is ever fetched from outside. A UTF-8 file is
// read once, into the buffer the DOM is parsed in. A data file's document keeps its text
// and tree in an arena of its own (see DocumentArena.h), which each load reuses.
//
// Save writes the document back in the encoding it was read in, with its declaration
// unchanged, atomically (see AtomicFileSave). A character that the encoding cannot
// hold is written as a character reference in texts and attribute values; where that
// is impossible (a comment, a name) the document is saved in UTF-8 and its declaration
// says so. The file never gets a '?' for a character it had. The text is streamed into
// the new file through one buffer (see XmlSaveStream), never held whole in memory.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/AtomicSave.h"
#include "files/FileSystem.h"
#include "xml/DocumentArena.h"
#include "xml/DocumentText.h"

namespace faldine {

class Utf8Encoder;

// Removes `node` with everything below it from its parent. The deepest nodes go first,
// one leaf at a time, so that no nesting depth can exhaust the stack (the DOM frees a
// removed subtree recursively, and the document decides how deep it is).
void RemoveSubtree(pugi::xml_node node);

// How a file without byte order mark and without declared encoding is read.
enum class UndeclaredEncoding {
  Utf8,               // as XML says: UTF-8, and bytes invalid in it fail the load
  Utf8OrWindows1252,  // UTF-8 when valid, Windows-1252 otherwise (files of older tools)
};

// Where a document keeps its text and tree.
enum class DocumentStorage {
  Heap,   // blocks of the heap, as the DOM library takes them by itself
  Arena,  // an arena of its own, on large pages (DocumentArena)
};

// The data files' documents live in arenas, except in builds for the sanitizers and the
// fuzzer, which must see each block; small documents (the site configuration file) on
// the heap.
#ifdef FALDINE_HEAP_DOCUMENTS
inline constexpr DocumentStorage kDataFileStorage = DocumentStorage::Heap;
#else
inline constexpr DocumentStorage kDataFileStorage = DocumentStorage::Arena;
#endif

class TXmlDocument {
 public:
  // A document in an arena takes the heap in its place when the system gives no address
  // space for one. The arena reserves `arenaReservation` bytes of address space (a
  // multiple of kLargePageSize): a file whose text does not fit fails to load for want
  // of memory.
  explicit TXmlDocument(DocumentStorage storage = DocumentStorage::Heap,
                        std::size_t arenaReservation = DocumentArena::kDefaultReservation);
  // The DOM points into the document's own text buffer: it cannot be copied or moved.
  TXmlDocument(const TXmlDocument&) = delete;
  TXmlDocument& operator=(const TXmlDocument&) = delete;

  // Replaces the content with the file's. True when the file was read and is
  // well-formed; otherwise the document is empty and LoadFailure tells why.
  bool Load(const std::string& path, UndeclaredEncoding undeclared = UndeclaredEncoding::Utf8);

  // Why the last Load failed: the system's text for a file that cannot be read, "not
  // enough memory", the parser's message with line and column, or an encoding name that
  // is none or an encoding that cannot be used; empty after a Load that succeeded.
  const std::string& LoadFailure() const { return FLoadFailure; }

  // Writes the document to `path`. False when it could not be written completely (the
  // old file is then unchanged), the document is empty or its encoding is one that Load
  // refuses; SaveFailure then tells why.
  bool Save(const std::string& path);

  // Writes the document over the file at `path` only while that file still has the
  // identity `expected` (see ReplaceFileAtomically): a file another program changed
  // since is left as it is. Failed as well when the document is empty.
  ReplaceOutcome SaveIfUnchanged(const std::string& path, const FileIdentity& expected);

  // Why the last Save or SaveIfUnchanged failed: the system's text for the error, or
  // that there was no document to save.
  const std::string& SaveFailure() const { return FSaveFailure; }

  // The identity of the file the content was last loaded from (taken before it was
  // read) or saved to; nothing after a failed load.
  const std::optional<FileIdentity>& SourceIdentity() const { return FSourceIdentity; }

  pugi::xml_node DocumentElement() const { return FDom.document_element(); }
  pugi::xml_document& Dom() { return FDom; }

  // The arena the document lives in; nullptr for a document on the heap.
  const DocumentArena* Arena() const { return FArena.get(); }

 private:
  // The encoding the file was read in, for writing it back the same way.
  struct StoredEncoding {
    std::string Name = "UTF-8";  // an iconv name
    std::string ByteOrderMark;   // the bytes it started with, if any

    // Whether a file written in this encoding loads again: its byte order mark names
    // the encoding (UTF-8, UTF-16), or the encoding writes ASCII as it is with nothing
    // before it, so that the next load reads the declaration that names it.
    bool LoadsAgain() const;
  };

  static StoredEncoding DetectEncoding(std::string_view bytes, UndeclaredEncoding undeclared);
  void Clear();
  bool Parse(const ReadOnlyFile& file, StoredEncoding& encoding);
  bool ParseUtf8File(const ReadOnlyFile& file, std::size_t start,
                     const std::optional<std::string>& declared);
  bool ParseTranscoded(const StoredEncoding& encoding, const std::optional<std::string>& declared);
  bool TranscodeText(const StoredEncoding& encoding);
  bool ParseInPlace(std::size_t start);
  bool Refuse(std::string reason);
  ReplaceOutcome Write(const std::string& path, const FileIdentity* expected);
  ReplaceOutcome WriteInUtf8(const std::string& path, const FileIdentity* expected);
  ReplaceOutcome Stream(const std::string& path, const FileIdentity* expected,
                        Utf8Encoder* encoder);
  ReplaceOutcome SaveFailed(int error);

  std::unique_ptr<DocumentArena> FArena;  // outlives the tree, which gives its blocks back
  pugi::xml_document FDom;
  DocumentText FText;  // the parsed UTF-8 text; the document points into it
  StoredEncoding FEncoding;
  std::optional<FileIdentity> FSourceIdentity;
  std::string FLoadFailure;
  std::string FSaveFailure;
};

}  // namespace faldine
