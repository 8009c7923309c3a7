// The memory the XML documents live in: every block the DOM library takes for a
// document's nodes and texts, and for its XPath queries. Where that memory comes from
// is the platform side's choice (on POSIX, for now, the ordinary heap).
#pragma once

namespace faldine {

// Makes the DOM library take all its memory from the document memory. Call once, when
// the program starts, before any document or XPath query exists: memory taken before
// would be given back to the wrong place.
void UseDocumentMemory();

}  // namespace faldine
