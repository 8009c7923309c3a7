// The arenas are tested directly, whatever the build gives the data files: builds for the
// sanitizers keep those on the heap.
#include "xml/DocumentArena.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "TestFiles.h"
#include "xml/XmlDocument.h"

namespace faldine {

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

bool IsAligned(const void* block) {
  return reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t) == 0;
}

// A root with `count` elements, each with an attribute and a text: enough of them fill
// many of the DOM library's blocks.
std::string ManyElements(int count) {
  std::string text = "<r>";
  for (int i = 0; i < count; ++i) text += "<e a=\"" + std::to_string(i) + "\">text</e>";
  return text + "</r>";
}

TEST(DocumentArena, GivesAlignedBlocksOneAfterTheOther) {
  DocumentArena arena;
  ASSERT_TRUE(arena.IsUsable());
  EXPECT_EQ(arena.CommittedBytes(), 0u);
  auto* first = static_cast<char*>(arena.Allocate(10));
  auto* second = static_cast<char*>(arena.Allocate(100));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(IsAligned(first));
  EXPECT_TRUE(IsAligned(second));
  EXPECT_GE(second - first, 10);
  std::memset(first, 'a', 10);
  std::memset(second, 'b', 100);
  EXPECT_EQ(first[9], 'a');
  EXPECT_EQ(arena.CommittedBytes(), DocumentArena::kCommitStep);

  EXPECT_TRUE(arena.Owns(first));
  EXPECT_TRUE(arena.Owns(second + 99));
  EXPECT_TRUE(DocumentArena::InAnyArena(second));
  const auto heapBlock = std::make_unique<char[]>(10);
  EXPECT_FALSE(arena.Owns(heapBlock.get()));
  EXPECT_FALSE(DocumentArena::InAnyArena(heapBlock.get()));
  const DocumentArena other;
  EXPECT_FALSE(other.Owns(first));
}

// A text read into the arena grows where it stands when it is transcoded, with no copy.
TEST(DocumentArena, ResizesItsLastBlockWhereItStands) {
  DocumentArena arena;
  ASSERT_TRUE(arena.IsUsable());
  void* first = arena.Allocate(100);
  auto* last = static_cast<char*>(arena.Allocate(100));
  std::memcpy(last, "kept", 4);

  EXPECT_EQ(arena.ResizeLast(first, 200), nullptr);  // not the last block
  EXPECT_EQ(arena.ResizeLast(last, std::numeric_limits<std::size_t>::max()), nullptr);
  EXPECT_EQ(arena.ResizeLast(last, 3 * kMiB), last);
  EXPECT_EQ(std::string(last, 4), "kept");
  EXPECT_GE(static_cast<char*>(arena.Allocate(1)), last + 3 * kMiB);
}

TEST(DocumentArena, ResetReusesTheSameMemory) {
  DocumentArena arena;
  void* text = arena.Allocate(40 * kMiB);  // past the first step
  void* page = arena.Allocate(32 * 1024);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(arena.CommittedBytes(), 2 * DocumentArena::kCommitStep);

  arena.Reset();
  EXPECT_EQ(arena.Allocate(40 * kMiB), text);
  EXPECT_EQ(arena.Allocate(32 * 1024), page);
  // Documents in turn, none larger than the largest so far: no more memory.
  for (const std::size_t size : {10 * kMiB, 60 * kMiB, 30 * kMiB}) {
    arena.Reset();
    EXPECT_EQ(arena.Allocate(size), text);
    EXPECT_EQ(arena.CommittedBytes(), 2 * DocumentArena::kCommitStep);
  }
  // A larger one takes what it needs in whole steps, and no more.
  arena.Reset();
  ASSERT_NE(arena.Allocate(100 * kMiB), nullptr);
  EXPECT_EQ(arena.CommittedBytes(), 4 * DocumentArena::kCommitStep);
}

TEST(DocumentArena, RefusesBlocksBeyondItsAddressSpace) {
  DocumentArena arena(8 * kMiB);
  EXPECT_EQ(arena.Allocate(8 * kMiB + 1), nullptr);
  EXPECT_EQ(arena.Allocate(std::numeric_limits<std::size_t>::max()), nullptr);
  void* all = arena.Allocate(8 * kMiB);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(arena.Allocate(1), nullptr);
  EXPECT_EQ(arena.CommittedBytes(), 8 * kMiB);  // the step cut at the end
  arena.Reset();
  EXPECT_EQ(arena.Allocate(1), all);
}

// The DOM library's memory goes through the arenas in these tests, as in the programs.
class DomMemory : public ::testing::Test {
 protected:
  void SetUp() override { UseDocumentMemory(); }
};

TEST_F(DomMemory, ATreeParsedInAScopeLiesInTheArenaAndChangesAfterwardsOnTheHeap) {
  DocumentArena arena;
  pugi::xml_document dom;
  {
    const DomArenaScope scope(&arena);
    ASSERT_TRUE(dom.load_string(ManyElements(10000).c_str()));
  }
  pugi::xml_node root = dom.document_element();
  EXPECT_TRUE(arena.Owns(root.last_child().internal_object()));
  for (int i = 0; i < 10000; ++i) root.append_child("added").text() = i;
  EXPECT_FALSE(arena.Owns(root.last_child().internal_object()));

  EXPECT_EQ(std::distance(root.begin(), root.end()), 20000);
  EXPECT_STREQ(root.first_child().attribute("a").value(), "0");
  EXPECT_STREQ(root.find_child_by_attribute("a", "9999").child_value(), "text");
  EXPECT_STREQ(root.last_child().child_value(), "9999");
  // Given back, the heap's blocks go to the heap (the sanitizers would tell otherwise),
  // the arena's stay in it.
  dom.reset();
  EXPECT_GT(arena.CommittedBytes(), 0u);
}

TEST_F(DomMemory, OtherThreadsTakeTheirBlocksFromTheHeap) {
  DocumentArena arena;
  const DomArenaScope scope(&arena);
  pugi::xml_document dom;
  std::thread([&] { ASSERT_TRUE(dom.load_string(ManyElements(10000).c_str())); }).join();
  EXPECT_FALSE(arena.Owns(dom.document_element().last_child().internal_object()));
  EXPECT_EQ(arena.CommittedBytes(), 0u);
}

TEST_F(DomMemory, AFullArenaLeavesTheRestOfTheTreeToTheHeap) {
  DocumentArena arena(2 * kMiB);
  pugi::xml_document dom;
  {
    const DomArenaScope scope(&arena);
    ASSERT_TRUE(dom.load_string(ManyElements(100000).c_str()));
  }
  const pugi::xml_node root = dom.document_element();
  EXPECT_FALSE(arena.Owns(root.last_child().internal_object()));
  EXPECT_EQ(std::distance(root.begin(), root.end()), 100000);
  EXPECT_STREQ(root.last_child().attribute("a").value(), "99999");
}

TEST_F(DomMemory, ADocumentInAnArenaKeepsItsTextAndTreeThere) {
  TempDir dir;
  WriteBytes(dir.File("utf-8.xml"), ManyElements(10000));
  WriteBytes(dir.File("windows-1252.xml"),
             "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r><e>Caf\xE9</e></r>");
  TXmlDocument document(DocumentStorage::Arena);
  ASSERT_NE(document.Arena(), nullptr);
  EXPECT_EQ(TXmlDocument().Arena(), nullptr);

  ASSERT_TRUE(document.Load(dir.File("utf-8.xml")));
  const pugi::xml_node last = document.DocumentElement().last_child();
  EXPECT_TRUE(document.Arena()->Owns(last.internal_object()));
  EXPECT_TRUE(document.Arena()->Owns(last.child_value()));  // parsed in the text read
  EXPECT_STREQ(last.attribute("a").value(), "9999");

  ASSERT_TRUE(document.Load(dir.File("windows-1252.xml")));
  const pugi::xml_node transcoded = document.DocumentElement().first_child();
  EXPECT_TRUE(document.Arena()->Owns(transcoded.child_value()));
  EXPECT_STREQ(transcoded.child_value(), "Caf\xC3\xA9");
}

TEST_F(DomMemory, DocumentsLoadedInTurnTakeNoMoreMemoryThanTheLargest) {
  TempDir dir;
  WriteBytes(dir.File("small.xml"), ManyElements(100));
  WriteBytes(dir.File("medium.xml"), ManyElements(50000));
  WriteBytes(dir.File("large.xml"), ManyElements(300000));  // text and tree past a step
  WriteBytes(dir.File("broken.xml"), ManyElements(300000) + "<");
  TXmlDocument document(DocumentStorage::Arena);
  ASSERT_TRUE(document.Load(dir.File("small.xml")));
  const std::size_t small = document.Arena()->CommittedBytes();
  ASSERT_TRUE(document.Load(dir.File("large.xml")));
  const std::size_t largest = document.Arena()->CommittedBytes();
  EXPECT_GT(largest, small);
  for (const char* file : {"small.xml", "large.xml", "medium.xml", "broken.xml", "large.xml"}) {
    document.Load(dir.File(file));
    EXPECT_EQ(document.Arena()->CommittedBytes(), largest) << file;
  }
  EXPECT_STREQ(document.DocumentElement().last_child().attribute("a").value(), "299999");
}

// Changes after the load take blocks of the heap beside the arena's, and the tree is
// whole: the document saves as the same document on the heap does.
TEST_F(DomMemory, ADocumentInAnArenaChangedAfterItsLoadSavesAsOnTheHeap) {
  TempDir dir;
  WriteBytes(dir.File("data.xml"), ManyElements(20000));
  const auto changeAndSave = [&](TXmlDocument& document, const std::string& name) {
    EXPECT_TRUE(document.Load(dir.File("data.xml")));
    pugi::xml_node root = document.DocumentElement();
    int index = 0;
    for (pugi::xml_node element = root.first_child(); element; ++index) {
      const pugi::xml_node next = element.next_sibling();
      if (index % 3 == 0) {
        RemoveSubtree(element);
      } else {
        element.text() = (std::to_string(index) + std::string(100, 'x')).c_str();
      }
      element = next;
    }
    for (int i = 0; i < 20000; ++i) root.append_child("added").append_attribute("n") = i;
    EXPECT_TRUE(document.Save(dir.File(name)));
  };
  TXmlDocument inArena(DocumentStorage::Arena);
  TXmlDocument onHeap;
  changeAndSave(inArena, "arena.xml");
  changeAndSave(onHeap, "heap.xml");
  const std::string saved = ReadBytes(dir.File("arena.xml"));
  EXPECT_EQ(saved, ReadBytes(dir.File("heap.xml")));
  EXPECT_NE(saved.find("<e a=\"19999\">19999xxx"), std::string::npos);
  EXPECT_NE(saved.find("<added n=\"19999\"/></r>"), std::string::npos);

  ASSERT_TRUE(inArena.Load(dir.File("arena.xml")));
  const pugi::xml_node root = inArena.DocumentElement();
  EXPECT_EQ(std::distance(root.begin(), root.end()), 20000 - 6667 + 20000);
}

}  // namespace

}  // namespace faldine
