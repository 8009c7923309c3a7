#include "xml/XmlWellFormedness.h"

#include <expat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "files/FileFailure.h"

namespace faldine {

namespace {

// The parser reads the text in blocks of this size, more while it is inside a token
// longer than a block (expat reads such a token again from its start with every block).
constexpr std::size_t kBlockSize = 1 << 20;
constexpr std::size_t kMaxBlockSize = 1 << 30;  // the parser takes an int

struct ParserDeleter {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using ParserHandle = std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter>;

struct CheckState {
  XML_Parser Parser;
  std::optional<std::string_view> DeclaredEncoding;
  const char* Refusal = nullptr;  // why a handler stopped the parser
};

void Refuse(void* userData, const char* refusal) {
  auto& state = *static_cast<CheckState*>(userData);
  state.Refusal = refusal;
  XML_StopParser(state.Parser, XML_FALSE);
}

// "line L, column C: " and why the parser stopped.
std::string RefusalText(const CheckState& state) {
  const XML_Parser parser = state.Parser;
  const std::string reason =
      state.Refusal != nullptr ? state.Refusal : XML_ErrorString(XML_GetErrorCode(parser));
  return "line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
         std::to_string(XML_GetCurrentColumnNumber(parser) + 1) + ": " + reason;
}

// "1." followed by one or more digits.
bool IsXml1Version(std::string_view version) {
  if (version.size() < 3 || version.substr(0, 2) != "1.") return false;
  return std::all_of(version.begin() + 2, version.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

void XMLCALL OnXmlDeclaration(void* userData, const XML_Char* version, const XML_Char* encoding,
                              int /*standalone*/) {
  const auto& state = *static_cast<CheckState*>(userData);
  const std::string_view declared = encoding != nullptr ? encoding : "";
  if (version == nullptr || !IsXml1Version(version) ||
      (state.DeclaredEncoding && declared != *state.DeclaredEncoding)) {
    Refuse(userData, "XML declaration not accepted (version or encoding)");
  }
}

void XMLCALL OnEntityDeclaration(void* userData, const XML_Char*, int, const XML_Char*, int,
                                 const XML_Char*, const XML_Char*, const XML_Char*,
                                 const XML_Char*) {
  Refuse(userData, "entity declarations are not accepted");
}

void XMLCALL OnSkippedEntity(void* userData, const XML_Char*, int) {
  Refuse(userData, "reference to an undeclared entity");
}

void XMLCALL OnAttributeListDeclaration(void* userData, const XML_Char*, const XML_Char*,
                                        const XML_Char*, const XML_Char* defaultValue, int) {
  if (defaultValue != nullptr) Refuse(userData, "attribute defaults are not accepted");
}

ParserHandle CreateParser(CheckState& state) {
  // The text is UTF-8 whatever its declaration says: the caller transcoded it.
  ParserHandle parser(XML_ParserCreate("UTF-8"));
  if (!parser) return parser;
  state.Parser = parser.get();
  XML_SetUserData(parser.get(), &state);
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  XML_SetXmlDeclHandler(parser.get(), OnXmlDeclaration);
  XML_SetEntityDeclHandler(parser.get(), OnEntityDeclaration);
  XML_SetSkippedEntityHandler(parser.get(), OnSkippedEntity);
  XML_SetAttlistDeclHandler(parser.get(), OnAttributeListDeclaration);
  return parser;
}

}  // namespace

bool IsAcceptedXmlDocument(const XmlTextReader& read,
                           std::optional<std::string_view> declaredEncoding, std::string* refusal) {
  CheckState state{nullptr, declaredEncoding};
  const ParserHandle parser = CreateParser(state);
  if (!parser) {
    if (refusal != nullptr) *refusal = NotEnoughMemory;
    return false;
  }
  std::size_t blockSize = kBlockSize;
  std::uint64_t fed = 0;
  std::string_view block;
  do {
    if (!read(blockSize, block)) {
      if (refusal != nullptr) *refusal = "the file could not be read to its end";
      return false;
    }
    if (XML_Parse(parser.get(), block.data(), static_cast<int>(block.size()), block.empty()) !=
        XML_STATUS_OK) {
      if (refusal != nullptr) *refusal = RefusalText(state);
      return false;
    }
    fed += block.size();
    // Bytes the parser holds without having finished their token: a long token is
    // read in larger blocks, so that it is not read again from its start too often.
    const XML_Index position = XML_GetCurrentByteIndex(parser.get());
    if (position >= 0 && fed - static_cast<std::uint64_t>(position) > blockSize &&
        blockSize <= kMaxBlockSize / 2) {
      blockSize *= 2;
    }
  } while (!block.empty());
  return true;
}

bool IsAcceptedXmlDocument(std::string_view utf8, std::optional<std::string_view> declaredEncoding,
                           std::string* refusal) {
  return IsAcceptedXmlDocument(
      [&utf8](std::size_t maxSize, std::string_view& block) {
        block = utf8.substr(0, maxSize);
        utf8.remove_prefix(block.size());
        return true;
      },
      declaredEncoding, refusal);
}

}  // namespace faldine
