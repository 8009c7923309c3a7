// Decides whether a text is an XML document the program accepts, with one streaming
// pass of a conforming XML 1.0 parser (expat). The document layer parses with a
// lenient DOM parser afterwards; this pass is what refuses everything else.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace faldine {

// Gives the text to check block by block: puts the next at most `maxSize` bytes into
// `block` (none at the end of the text), or returns false when the text cannot be read.
// The block stays valid until the next call.
using XmlTextReader = std::function<bool(std::size_t maxSize, std::string_view& block)>;

// True when the text (already UTF-8, without byte order mark) is a well-formed XML 1.0
// document: one root element, valid UTF-8 holding only characters XML allows, and
// nothing a conforming reader rejects. Refused as well, because the DOM parser would
// not apply them and a save would change the file: entity declarations, references to
// entities other than the five predefined ones (also those a reader would skip because
// an external DTD might declare them), attribute defaults declared in the DOCTYPE, and
// a version other than "1." followed by digits. No DTD is read and nothing is fetched.
//
// `declaredEncoding`, when given, is the encoding name the XML declaration must carry
// (empty: none): it confirms what the caller read from the declaration before
// transcoding. When the text is refused, `refusal` (when given) receives why: the
// parser's message with its line and column. The text is read in blocks of about 1 MiB and at most
// a few MB are held besides, except for a single token (tag, comment, text run) longer than that.
bool IsAcceptedXmlDocument(const XmlTextReader& read,
                           std::optional<std::string_view> declaredEncoding,
                           std::string* refusal = nullptr);

// The same check of a text in memory.
bool IsAcceptedXmlDocument(std::string_view utf8, std::optional<std::string_view> declaredEncoding,
                           std::string* refusal = nullptr);

}  // namespace faldine
