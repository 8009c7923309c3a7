// Decides whether a text is an XML document the program accepts, with one streaming
// pass of a conforming XML 1.0 parser (expat). The document layer parses with a
// lenient DOM parser afterwards; this pass is what refuses everything else.
#pragma once

#include <optional>
#include <string_view>

// True when `utf8` (the document already turned into UTF-8, without byte order mark)
// is a well-formed XML 1.0 document: one root element, valid UTF-8 holding only
// characters XML allows, and nothing a conforming reader rejects. Refused as well,
// because the DOM parser would not apply them and a save would change the file:
// entity declarations, references to entities other than the five predefined ones
// (also those a reader would skip because an external DTD might declare them),
// attribute defaults declared in the DOCTYPE, and a version other than "1." followed
// by digits. No DTD is read and nothing is fetched.
//
// `declaredEncoding`, when given, is the encoding name the XML declaration must
// carry (empty: none): it confirms what the caller read from the declaration before
// transcoding. Reads the text in blocks and keeps at most a few MB besides it, except
// for a single token (tag, comment, text run) longer than that.
bool IsAcceptedXmlDocument(std::string_view utf8, std::optional<std::string_view> declaredEncoding);
