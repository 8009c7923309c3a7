#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "TestFiles.h"
#include "text/TextEncoding.h"
#include "xml/DocumentMemory.h"
#include "xml/XmlNodeText.h"
#include "xml/XmlSaveStream.h"

namespace faldine {

namespace {

const std::string kEAcute = "\xC3\xA9";    // é in UTF-8
const std::string kEuro = "\xE2\x82\xAC";  // € in UTF-8

std::string InEncoding(std::string_view utf8, std::string_view encoding) {
  Utf8Encoder encoder(encoding);
  std::string bytes;
  EXPECT_TRUE(
      encoder.Append(utf8, bytes, [](const UnencodableCharacter&, std::string&) { return false; }));
  return bytes;
}

// `utf8` in `encoding`, each character the encoding cannot hold written as a character
// reference, as a save writes it.
std::string InEncodingWithReferences(std::string_view utf8, std::string_view encoding) {
  Utf8Encoder encoder(encoding);
  std::string bytes;
  EXPECT_TRUE(
      encoder.Append(utf8, bytes, [](const UnencodableCharacter& c, std::string& reference) {
        reference = "&#" + std::to_string(c.CodePoint) + ";";
        return c.Length > 0;
      }));
  return bytes;
}

// A document declared in `encoding` (as UTF-8 text) with `text` in the element a and in
// the attribute b/@x.
std::string DeclaredDocument(std::string_view encoding, std::string_view text) {
  return "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) +
         "\"?>\n<!-- sample -->\n<r><a>" + std::string(text) + "</a><b x=\"" + std::string(text) +
         "\">t</b></r>\n";
}

struct EncodingCase {
  std::string name;
  std::string bytes;  // a file as this program writes it: loading and saving keeps it
  std::string text = kEAcute + kEuro;  // of a and b/@x, in UTF-8
};

std::vector<EncodingCase> EncodingCases() {
  const std::string utf8 = kEAcute + kEuro;
  // é is a reference in the Japanese encodings; 日本 is written in theirs.
  const std::string nihon = "\xE6\x97\xA5\xE6\x9C\xAC";
  const auto japanese = [&](std::string_view encoding) {
    return EncodingCase{std::string(encoding),
                        InEncoding(DeclaredDocument(encoding, "&#233;" + nihon), encoding),
                        kEAcute + nihon};
  };
  return {
      {"windows-1252", DeclaredDocument("windows-1252", "\xE9\x80")},
      {"ISO-8859-1", DeclaredDocument("ISO-8859-1", "\xE9&#8364;")},  // € is a reference there
      {"UTF-16 LE", "\xFF\xFE" + InEncoding(DeclaredDocument("UTF-16", utf8), "UTF-16LE")},
      {"UTF-16 BE", "\xFE\xFF" + InEncoding(DeclaredDocument("UTF-16", utf8), "UTF-16BE")},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + DeclaredDocument("UTF-8", utf8)},
      {"UTF-8", DeclaredDocument("utf-8", utf8)},
      {"no declaration", "<r><a>" + utf8 + "</a><b x=\"" + utf8 + "\">t</b></r>\n"},
      japanese("Shift_JIS"),
      japanese("ISO-2022-JP"),
      // Its ASCII has a table; its Japanese needs the converter.
      {"EUC-JP", InEncoding(DeclaredDocument("EUC-JP", nihon), "EUC-JP"), nihon},
  };
}

TEST(XmlDocument, ReadsEveryEncodingAndSavesItBackUnchanged) {
  for (const EncodingCase& c : EncodingCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("data.xml");
    WriteBytes(path, c.bytes);
    TXmlDocument doc;
    ASSERT_TRUE(doc.Load(path));
    EXPECT_EQ(SelectNodeText(doc.DocumentElement(), "a"), c.text);
    EXPECT_EQ(SelectNodeText(doc.DocumentElement(), "b/@x"), c.text);

    ASSERT_TRUE(doc.Save(path));
    EXPECT_EQ(ReadBytes(path), c.bytes);
    TXmlDocument reloaded;
    ASSERT_TRUE(reloaded.Load(path));
    EXPECT_EQ(SelectNodeText(reloaded.DocumentElement(), "a"), c.text);
    EXPECT_EQ(SelectNodeText(reloaded.DocumentElement(), "b/@x"), c.text);
  }
}

// A file saved in one of these encodings could not be read again, and every later run
// would fail on the site's data: UTF-7 writes '<' and '"' in base64, ISO-2022-KR starts
// with an escape sequence, UTF-16 (without byte order mark) and UTF-32 write two or four
// bytes a character, so the next load would not find the declaration.
TEST(XmlDocument, RefusesEncodingsWhoseSavedFormNoLoadReads) {
  struct Case {
    std::string name;
    std::string bytes;
  };
  std::vector<Case> cases;
  for (const char* name : {"UTF-7", "UTF7", "ISO-2022-KR", "ISO2022KR", "CSISO2022KR", "UTF-16",
                           "UTF-32", "UTF-32LE"}) {
    cases.push_back({name, DeclaredDocument(name, "plain")});  // ASCII: read alike in each
  }
  cases.push_back(
      {"UTF-32 with BOM", std::string("\xFF\xFE\x00\x00", 4) +
                              InEncoding(DeclaredDocument("UTF-32", "plain"), "UTF-32LE")});
  TempDir dir;
  const std::string path = dir.File("data.xml");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path, c.bytes);
    TXmlDocument doc;
    EXPECT_FALSE(doc.Load(path));
    EXPECT_FALSE(doc.DocumentElement());
    EXPECT_FALSE(doc.Save(path));
    EXPECT_EQ(ReadBytes(path), c.bytes);
  }
}

// A declared encoding that XML's grammar of encoding names refuses is no encoding at
// all, and the load says so; a well-formed name the system does not know is refused as
// one whose saved form could not be read back.
TEST(XmlDocument, NamesADeclaredEncodingThatIsNoXmlEncodingName) {
  struct Case {
    std::string name;
    std::string failure;
  };
  const Case cases[] = {
      {"860", "the encoding name \"860\" is not an XML encoding name"},
      {"WINDOWS-1252//TRANSLIT",
       "the encoding name \"WINDOWS-1252//TRANSLIT\" is not an XML encoding name"},
      {"_latin1", "the encoding name \"_latin1\" is not an XML encoding name"},
      {"latin 1", "the encoding name \"latin 1\" is not an XML encoding name"},
      {"x-unknown-1.0_a", "the encoding \"x-unknown-1.0_a\" cannot be read back once saved"},
  };
  TempDir dir;
  const std::string path = dir.File("data.xml");
  for (const Case& c : cases) {
    WriteBytes(path, DeclaredDocument(c.name, "plain"));
    TXmlDocument doc;
    EXPECT_FALSE(doc.Load(path)) << c.name;
    EXPECT_EQ(doc.LoadFailure(), c.failure);
  }
}

// A text that gets no memory fails its load for that reason, not as a file that cannot
// be read; the next load starts afresh.
TEST(XmlDocument, ALoadWithoutMemoryForItsTextSaysSo) {
  TXmlDocument doc(DocumentStorage::Arena, kLargePageSize);
  if (doc.Arena() == nullptr) GTEST_SKIP() << "the system gives no address space for an arena";
  TempDir dir;
  WriteBytes(dir.File("large.xml"), "<r>" + std::string(kLargePageSize, 'x') + "</r>");
  WriteBytes(dir.File("small.xml"), "<r>x</r>");
  EXPECT_FALSE(doc.Load(dir.File("large.xml")));
  EXPECT_EQ(doc.LoadFailure(), "not enough memory");
  EXPECT_FALSE(doc.Load(dir.File("missing.xml")));
  EXPECT_NE(doc.LoadFailure(), "not enough memory");
  EXPECT_TRUE(doc.Load(dir.File("small.xml")));
}

TEST(XmlDocument, CharacterTheEncodingLacksBecomesAReference) {
  TempDir dir;
  const std::string path = dir.File("data.xml");
  WriteBytes(path, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r><a>x</a></r>\n");
  TXmlDocument doc;
  ASSERT_TRUE(doc.Load(path));
  const std::string lWithStroke = "\xC5\x82";  // ł: not in Windows-1252
  doc.DocumentElement().child("a").text().set((kEAcute + lWithStroke).c_str());
  doc.DocumentElement().append_attribute("name") = lWithStroke.c_str();
  ASSERT_TRUE(doc.Save(path));
  EXPECT_EQ(ReadBytes(path),
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
            "<r name=\"&#322;\"><a>\xE9&#322;</a></r>\n");
  ASSERT_TRUE(doc.Load(path));
  EXPECT_EQ(SelectNodeText(doc.DocumentElement(), "a"), kEAcute + lWithStroke);
}

TEST(XmlDocument, CharacterThatNeedsTheWholeFileInUtf8ChangesItsDeclaration) {
  TempDir dir;
  const std::string path = dir.File("data.xml");
  WriteBytes(path, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r>\xE9</r>\n");
  TXmlDocument doc;
  ASSERT_TRUE(doc.Load(path));
  doc.Dom().insert_child_before(pugi::node_comment, doc.DocumentElement()).set_value("\xC5\x82");
  ASSERT_TRUE(doc.Save(path));
  EXPECT_EQ(ReadBytes(path), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--\xC5\x82-->\n<r>" +
                                 kEAcute + "</r>\n");
}

// A character the encoding lacks where no character reference may stand (a name, a
// processing instruction, a CDATA section) has the whole file written in UTF-8, with the
// declaration saying so; a carriage return in text is still a reference.
TEST(XmlDocument, CharacterWithoutPlaceForAReferenceTurnsTheWholeFileToUtf8) {
  const std::string lWithStroke = "\xC5\x82";
  struct Case {
    std::string name;
    std::function<void(pugi::xml_node root)> change;
    std::string root;  // as saved
  };
  const Case cases[] = {
      {"element name", [&](pugi::xml_node root) { root.append_child(("n" + lWithStroke).c_str()); },
       "<r>" + kEAcute + "&#13;<n" + lWithStroke + "/></r>"},
      {"attribute name",
       [&](pugi::xml_node root) { root.append_attribute(("a" + lWithStroke).c_str()) = "v"; },
       "<r a" + lWithStroke + "=\"v\">" + kEAcute + "&#13;</r>"},
      {"processing instruction",
       [&](pugi::xml_node root) {
         pugi::xml_node instruction = root.append_child(pugi::node_pi);
         instruction.set_name("p");
         instruction.set_value(lWithStroke.c_str());
       },
       "<r>" + kEAcute + "&#13;<?p " + lWithStroke + "?></r>"},
      {"CDATA section",
       [&](pugi::xml_node root) {
         root.append_child(pugi::node_cdata).set_value(lWithStroke.c_str());
       },
       "<r>" + kEAcute + "&#13;<![CDATA[" + lWithStroke + "]]></r>"},
  };
  TempDir dir;
  const std::string path = dir.File("data.xml");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r>\xE9&#13;</r>\n");
    TXmlDocument doc;
    ASSERT_TRUE(doc.Load(path));
    c.change(doc.DocumentElement());
    ASSERT_TRUE(doc.Save(path));
    EXPECT_EQ(ReadBytes(path), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + c.root + "\n");
    EXPECT_TRUE(doc.Load(path));
  }
}

// A document larger than the save's buffer, full of characters of two, three and four
// bytes, character references and carriage returns, is saved back to its own bytes in
// each encoding, wherever its buffers end.
TEST(XmlDocument, SavesADocumentLargerThanTheBufferBackUnchanged) {
  struct Case {
    std::string encoding;
    std::string byteOrderMark;
    std::string declared;
  };
  const Case cases[] = {
      {"UTF-8", "", "UTF-8"},
      {"UTF-8", "\xEF\xBB\xBF", "UTF-8"},
      {"UTF-16LE", "\xFF\xFE", "UTF-16"},
      {"UTF-16BE", "\xFE\xFF", "UTF-16"},
      {"windows-1252", "", "windows-1252"},
      {"ISO-2022-JP", "", "ISO-2022-JP"},
  };
  const std::string nichi = "\xE6\x97\xA5";         // 日
  const std::string grinning = "\xF0\x9F\x98\x80";  // U+1F600
  std::string text;  // in a and b/@x: the document is larger than the buffer
  for (std::size_t i = 0; 2 * text.size() < XmlSaveStream::kBufferSize; ++i) {
    text += kEAcute + "&#13;" + nichi + std::string(8 + i % 7, 'y');
    if (i % 16 == 0) text += kEuro + grinning;
  }
  TempDir dir;
  const std::string path = dir.File("data.xml");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding + (c.byteOrderMark.empty() ? "" : " with byte order mark"));
    const std::string bytes =
        c.byteOrderMark + InEncodingWithReferences(DeclaredDocument(c.declared, text), c.encoding);
    WriteBytes(path, bytes);
    TXmlDocument doc;
    ASSERT_TRUE(doc.Load(path));
    ASSERT_TRUE(doc.Save(path));
    EXPECT_TRUE(ReadBytes(path) == bytes);  // not printed: megabytes
  }
}

TEST(XmlDocument, KeepsDoctypeCommentsInstructionsAndCdata) {
  TempDir dir;
  const std::string path = dir.File("data.xml");
  const std::string text =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"r.dtd\">\n<?app run?>\n"
      "<r><!-- note --><a><![CDATA[<x> & y]]></a><b>1 &lt; 2 &amp; 3</b></r>\n";
  WriteBytes(path, text);
  TXmlDocument doc;
  ASSERT_TRUE(doc.Load(path));
  EXPECT_EQ(SelectNodeText(doc.DocumentElement(), "a"), "<x> & y");
  EXPECT_EQ(SelectNodeText(doc.DocumentElement(), "b"), "1 < 2 & 3");
  ASSERT_TRUE(doc.Save(path));
  EXPECT_EQ(ReadBytes(path), text);
}

TEST(XmlDocument, RejectsEverythingAValidatingReaderRejects) {
  struct Case {
    std::string name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"blanks only", "  \n"},
      {"truncated", "<r><a>text</a>"},
      {"mismatched tags", "<r><a></b></r>"},
      {"two roots", "<a/><b/>"},
      {"text beside the root", "<a/>text"},
      {"invalid UTF-8", "<r>\xE9</r>"},
      {"byte undefined in the declared code page",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\x81</r>"},
      {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-unknown\"?><r/>"},
      {"NUL byte", std::string("<r>a\0b</r>", 10)},
      {"control character", "<r>\x01</r>"},
      {"entity definition", "<!DOCTYPE r [<!ENTITY e \"boom\">]><r>&e;</r>"},
      {"external entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"/etc/passwd\">]><r>&e;</r>"},
      {"undeclared entity", "<r>&nbsp;</r>"},
      {"entity in an attribute", "<r a=\"&foo;\"/>"},
      {"bare ampersand", "<r>a & b</r>"},
      {"reference to NUL", "<r>&#0;</r>"},
      {"reference beyond Unicode", "<r>&#x110000;</r>"},
      {"malformed reference", "<r>&#x;</r>"},
      {"UTF-16 BOM with odd length", "\xFF\xFE<\x00r\x00/"},
      // A quote or bracket in a comment of the internal subset must not hide what follows.
      {"apostrophe in a DOCTYPE comment", "<!DOCTYPE q [ <!-- don't --> ]><q>&copy;</q>"},
      {"bracket in a DOCTYPE comment", "<!DOCTYPE q [ <!-- [ --> ]><q>&copy;</q>"},
      {"text after the root behind a DOCTYPE comment", "<!DOCTYPE q [ <!-- ' --> ]><q/>text"},
      {"entity an external DTD might declare", "<!DOCTYPE q SYSTEM \"x.dtd\"><q>&copy;</q>"},
      {"attribute default", "<!DOCTYPE r [<!ATTLIST r a CDATA \"d\">]><r/>"},
      {"lower-case entity declaration", "<!DOCTYPE r [<!entity e \"x\">]><r/>"},
      {"parameter entity", "<!DOCTYPE r [<!ENTITY % p \"\">]><r/>"},
      {"duplicate attribute", "<r a=\"1\" a=\"2\"/>"},
      {"duplicate attribute after transcoding",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r a=\"\xE9\" a=\"2\"/>"},
      {"'<' in an attribute value", "<r a=\"<\"/>"},
      {"'--' in a comment", "<r><!-- a -- b --></r>"},
      {"U+FFFE", "<r>\xEF\xBF\xBE</r>"},
      {"U+FFFF", "<r>\xEF\xBF\xBF</r>"},
      {"overlong UTF-8", "<r>\xC0\xAF</r>"},
      {"UTF-8 surrogate", "<r>\xED\xA0\x80</r>"},
      {"reference to a surrogate", "<r>&#xD800;</r>"},
      {"UTF-8 cut off at the end", "<r/>\xC3"},
      {"declaration after a comment", "<!-- c --><?xml version=\"1.0\"?><r/>"},
      {"declaration twice", "<?xml version=\"1.0\"?><?xml version=\"1.0\"?><r/>"},
      {"declaration in upper case", "<?XML version=\"1.0\"?><r/>"},
      {"declaration inside the root", "<r><?xml version=\"1.0\"?></r>"},
      {"declaration without a version", "<?xml encoding=\"UTF-8\"?><r/>"},
      {"version 9.9", "<?xml version=\"9.9\"?><r/>"},
      {"version 1.", "<?xml version=\"1.\"?><r/>"},
      {"standalone maybe", "<?xml version=\"1.0\" standalone=\"maybe\"?><r/>"},
      {"DOCTYPE after the root", "<r/><!DOCTYPE r>"},
      {"DOCTYPE twice", "<!DOCTYPE r><!DOCTYPE r><r/>"},
      // Only a legal encoding name reaches the converter: iconv would obey a suffix.
      {"encoding with //TRANSLIT",
       "<?xml version=\"1.0\" encoding=\"WINDOWS-1252//TRANSLIT\"?><r>\xE9</r>"},
      {"encoding with //", "<?xml version=\"1.0\" encoding=\"LATIN1//\"?><r>\xE9</r>"},
      {"encoding with ','", "<?xml version=\"1.0\" encoding=\"CP1252,\"?><r>\xE9</r>"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteBytes(dir.File("bad.xml"), c.bytes);
    TXmlDocument doc;
    EXPECT_FALSE(doc.Load(dir.File("bad.xml"))) << c.name;
    EXPECT_FALSE(doc.DocumentElement()) << c.name;
    EXPECT_FALSE(doc.Save(dir.File("bad.xml"))) << c.name;  // nothing to save
  }
  TXmlDocument doc;
  EXPECT_FALSE(doc.Load(dir.File("missing.xml")));
  EXPECT_FALSE(doc.Load(dir.Path().string()));
}

TEST(XmlDocument, AcceptsWhatAConformingReaderAcceptsAndSavesItUnchanged) {
  const std::string cases[] = {
      "<!DOCTYPE q [ <!-- ] --> ]>\n<q/>\n",
      "<!DOCTYPE q [ <!ELEMENT q ANY> <!ATTLIST q a CDATA #IMPLIED> <?pi ' [?> ]>\n<q a=\"1\"/>\n",
      "<?xml version=\"1.1\" standalone=\"yes\"?>\n<q/>\n",
      "<?xml version='1.0' encoding='ISO-8859-1'?>\n<q>\xE9</q>\n",
      "<q>&lt;&gt;&amp;&apos;&quot;&#x10FFFF;</q>\n",
  };
  TempDir dir;
  for (const std::string& text : cases) {
    WriteBytes(dir.File("data.xml"), text);
    TXmlDocument doc;
    ASSERT_TRUE(doc.Load(dir.File("data.xml"))) << text;
    ASSERT_TRUE(doc.Save(dir.File("data.xml")));
    TXmlDocument reloaded;
    ASSERT_TRUE(reloaded.Load(dir.File("data.xml"))) << ReadBytes(dir.File("data.xml"));
    EXPECT_EQ(NodeText(reloaded.DocumentElement()), NodeText(doc.DocumentElement())) << text;
  }
  WriteBytes(dir.File("data.xml"), cases[0]);
  TXmlDocument doc;
  ASSERT_TRUE(doc.Load(dir.File("data.xml")));
  ASSERT_TRUE(doc.Save(dir.File("data.xml")));
  EXPECT_EQ(ReadBytes(dir.File("data.xml")), cases[0]);
}

TEST(XmlDocument, SaveKeepsCarriageReturnsTabsAndLineFeeds) {
  TempDir dir;
  const std::string path = dir.File("data.xml");
  // Where a carriage return was read as a line end, it stays one.
  const std::string lineEnds =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ELEMENT\r\nr ANY>]>\n<?p a\r\nb?>\n";
  WriteBytes(path, lineEnds + "<r x=\"a&#9;b&#10;c&#13;d\">1&#13;2&#13;&#10;3\t4\n5</r>");
  TXmlDocument doc;
  ASSERT_TRUE(doc.Load(path));
  const pugi::xml_node root = doc.DocumentElement();
  ASSERT_STREQ(root.child_value(), "1\r2\r\n3\t4\n5");
  ASSERT_TRUE(doc.Save(path));
  EXPECT_EQ(ReadBytes(path), lineEnds + "<r x=\"a&#09;b&#10;c&#13;d\">1&#13;2&#13;\n3\t4\n5</r>\n");
  TXmlDocument reloaded;
  ASSERT_TRUE(reloaded.Load(path));
  EXPECT_STREQ(reloaded.DocumentElement().child_value(), "1\r2\r\n3\t4\n5");
  EXPECT_STREQ(reloaded.DocumentElement().attribute("x").value(), "a\tb\nc\rd");
}

TEST(XmlDocument, ReadsTokensLongerThanTheParsersBlocks) {
  TempDir dir;
  const std::string path = dir.File("data.xml");
  const std::string longText(3 * 1024 * 1024 + 7, 'x');
  WriteBytes(path, "<r><!--" + longText + "--><a v=\"" + longText + "\">" + longText + "</a></r>");
  TXmlDocument doc;
  ASSERT_TRUE(doc.Load(path));
  EXPECT_EQ(SelectNodeText(doc.DocumentElement(), "a"), longText);
  EXPECT_EQ(SelectNodeText(doc.DocumentElement(), "a/@v"), longText);
  WriteBytes(path, "<r><!--" + longText + "--><a>" + longText + "</a>");  // cut off
  EXPECT_FALSE(doc.Load(path));
}

TEST(XmlDocument, UndeclaredNonUtf8FileCanBeReadAsWindows1252) {
  TempDir dir;
  const std::string path = dir.File("sites.xml");
  WriteBytes(path, "<?xml version=\"1.0\"?>\n<r>Caf\xE9 \x80</r>\n");
  TXmlDocument doc;
  EXPECT_FALSE(doc.Load(path));
  ASSERT_TRUE(doc.Load(path, UndeclaredEncoding::Utf8OrWindows1252));
  EXPECT_EQ(NodeText(doc.DocumentElement()), "Caf" + kEAcute + " " + kEuro);

  WriteBytes(path, "<r>Caf" + kEAcute + "</r>");  // valid UTF-8 stays UTF-8
  ASSERT_TRUE(doc.Load(path, UndeclaredEncoding::Utf8OrWindows1252));
  EXPECT_EQ(NodeText(doc.DocumentElement()), "Caf" + kEAcute);
}

TEST(XmlDocument, HandlesDeepNestingAndLongTexts) {
  TempDir dir;
  const int depth = 10000;
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<e>";
  text += "deep";
  for (int i = 0; i < depth; ++i) text += "</e>";
  WriteBytes(dir.File("deep.xml"), text);
  TXmlDocument doc;
  ASSERT_TRUE(doc.Load(dir.File("deep.xml")));
  EXPECT_EQ(NodeText(doc.DocumentElement()), "deep");
  ASSERT_TRUE(doc.Save(dir.File("deep.xml")));
  EXPECT_EQ(ReadBytes(dir.File("deep.xml")), text + "\n");

  const std::string longText(8 * 1024 * 1024, 'x');
  WriteBytes(dir.File("long.xml"), "<r><a>" + longText + "</a></r>");
  ASSERT_TRUE(doc.Load(dir.File("long.xml")));
  EXPECT_EQ(SelectNodeText(doc.DocumentElement(), "a").size(), longText.size());
}

TEST(XmlDocument, FailedSaveLeavesTheFileAsItWas) {
  TempDir dir;
  const std::string path = dir.File("data.xml");
  const std::string original = "<?xml version=\"1.0\"?>\n<r>old</r>\n";
  WriteBytes(path, original);
  TXmlDocument doc;
  ASSERT_TRUE(doc.Load(path));
  doc.DocumentElement().text().set("new");
  {
    FailingWrites failing;
    EXPECT_FALSE(doc.Save(path));
  }
  EXPECT_EQ(doc.SaveFailure(), std::strerror(ENOSPC));  // as FailingWrites fails
  EXPECT_EQ(ReadBytes(path), original);
  ASSERT_TRUE(SetPermissionBits(path, 0444));
  EXPECT_FALSE(doc.Save(path));
  EXPECT_EQ(doc.SaveFailure(), std::strerror(EACCES));
  EXPECT_EQ(ReadBytes(path), original);
  EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"data.xml"});
}

// A save that fails at its first write or at a later one (the document fills several
// buffers) leaves the file as it was, no temporary file, and the document as it was: the
// declaration and encoding of a save that was to turn the file to UTF-8 come back.
TEST(XmlDocument, SaveFailingAtAnyWriteLeavesTheFileAndTheDocumentAsTheyWere) {
  TempDir dir;
  const std::string path = dir.File("data.xml");
  const std::string original = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r>\xE9" +
                               std::string(5 * XmlSaveStream::kBufferSize / 2, 'x') + "</r>\n";
  WriteBytes(path, original);
  TXmlDocument doc;
  ASSERT_TRUE(doc.Load(path));
  const std::optional<FileIdentity> loaded = doc.SourceIdentity();
  ASSERT_TRUE(loaded);
  pugi::xml_node comment = doc.Dom().insert_child_before(pugi::node_comment, doc.DocumentElement());
  ASSERT_TRUE(comment.set_value("\xC5\x82"));  // only UTF-8 can hold it there
  for (const bool inUtf8 : {true, false}) {
    if (!inUtf8) doc.Dom().remove_child(comment);
    for (const int succeeding : {0, 2}) {
      SCOPED_TRACE(std::string(inUtf8 ? "turning the file to UTF-8" : "in windows-1252") +
                   ", failing after " + std::to_string(succeeding) + " writes");
      {
        const FailingWrites failing(succeeding);
        EXPECT_FALSE(doc.Save(path));
        EXPECT_EQ(failing.Writes(), succeeding + 1);
      }
      {
        const FailingWrites failing(succeeding);
        EXPECT_EQ(doc.SaveIfUnchanged(path, *loaded), ReplaceOutcome::Failed);
      }
      EXPECT_TRUE(ReadBytes(path) == original);
      EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"data.xml"});
      EXPECT_EQ(doc.SourceIdentity(), loaded);
      EXPECT_STREQ(doc.Dom().first_child().attribute("encoding").value(), "windows-1252");
    }
  }
  ASSERT_TRUE(doc.Save(path));
  EXPECT_TRUE(ReadBytes(path) == original);  // still in windows-1252
  EXPECT_EQ(doc.SourceIdentity(), IdentityOf(path));
}

TEST(XmlDocument, LoadReplacesTheWholeContent) {
  TempDir dir;
  WriteBytes(dir.File("a.xml"), "<a><x>1</x></a>");
  WriteBytes(dir.File("b.xml"), "<b/>");
  WriteBytes(dir.File("bad.xml"), "<b>");
  TXmlDocument doc;
  ASSERT_TRUE(doc.Load(dir.File("a.xml")));
  ASSERT_TRUE(doc.Load(dir.File("b.xml")));
  EXPECT_STREQ(doc.DocumentElement().name(), "b");
  EXPECT_FALSE(doc.Load(dir.File("bad.xml")));
  EXPECT_FALSE(doc.Dom().first_child());
}

}  // namespace

}  // namespace faldine
