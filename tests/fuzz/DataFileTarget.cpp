// The QOR data file: whatever a run loads, it can write back, and what it writes loads
// again to the same bytes.
//
// The input is a data file. When it loads, saving it, loading the saved file and saving
// that again must succeed and give the same bytes twice. What a run itself writes back
// (the file brought into the export form, its employee export removed) must load again.
#include "FuzzSupport.h"
#include "processing/ProcessingRun.h"
#include "xml/InputDocument.h"
#include "xml/XmlDocument.h"

namespace faldine {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TempDir directory;
  TXmlDocument document;
  if (!document.Load(WriteInputFile(directory, "data.xml", InputBytes(data, size)))) return 0;

  const std::string first = directory.File("first.xml");
  const std::string second = directory.File("second.xml");
  Require(document.Save(first), "a loaded data file can be saved");
  Require(document.Load(first), "a saved data file loads again");
  Require(document.Save(second), "a reloaded data file can be saved");
  Require(ReadBytes(first) == ReadBytes(second),
          "saving a reloaded data file gives the same bytes");

  const std::string cleaned = directory.File("cleaned.xml");
  NormalizeDocument(document);
  RemoveEmployeeExportElements(document, EmployeeExportXPath);
  Require(document.Save(cleaned), "a normalized and cleaned data file can be saved");
  Require(document.Load(cleaned), "a normalized and cleaned data file loads again");
  return 0;
}

}  // namespace faldine
