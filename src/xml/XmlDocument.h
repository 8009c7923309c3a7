// The XML document object: one per program, reused for every file a run loads.
//
// Load reads a file in UTF-8 (with or without byte order mark), UTF-16 (with byte order
// mark) or any encoding its XML declaration names, and turns it into UTF-8 before
// parsing. It accepts only well-formed documents, as a validating reader would: bytes
// invalid in the encoding, characters XML forbids, entity definitions in a DOCTYPE
// and references to entities other than the five predefined ones make it fail.
// Nothing is ever fetched from outside.
//
// Save writes the document back in the encoding it was read in, with its declaration
// unchanged, atomically (see WriteFileAtomically). A character that the encoding cannot
// hold is written as a character reference in texts and attribute values; where that
// is impossible (a comment, a name) the document is saved in UTF-8 and its declaration
// says so. The file never gets a '?' for a character it had.
#pragma once

#include <pugixml.hpp>

#include <string>

class TXmlDocument {
 public:
  // Replaces the content with the file's. True when the file was read and is
  // well-formed; otherwise the document is empty.
  bool Load(const std::string& path);

  // Writes the document to `path`. False when it could not be written completely (the
  // old file is then unchanged) or the document is empty.
  bool Save(const std::string& path);

  pugi::xml_node DocumentElement() const { return FDom.document_element(); }
  pugi::xml_document& Dom() { return FDom; }

 private:
  // The encoding the file was read in, for writing it back the same way.
  struct StoredEncoding {
    std::string Name = "UTF-8";  // an iconv name
    std::string ByteOrderMark;   // the bytes it started with, if any
  };

  std::string SerializeUtf8() const;
  bool Encode(const std::string& utf8, std::string& bytes) const;
  bool SaveInUtf8(const std::string& path);

  pugi::xml_document FDom;
  std::string FText;  // the parsed UTF-8 text; the document points into it
  StoredEncoding FEncoding;
};
