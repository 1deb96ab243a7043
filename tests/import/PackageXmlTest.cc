// The metadata parts of office packages and e-books, and PDFs' XMP
// packets, as PackageXml reads them: which element gives which field, what comes first, and XML that
// must not be trusted (malformed, entities, external references).
#include "import/PackageXml.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds small XML texts to the package readers and compares the DocumentFields they fill. The Read
// functions return whether the XML could be read, which is separate from whether a field was
// found: a bad date or an unknown element leaves its field empty and the call still succeeds.
// OdfMeta, Opf and Xmp wrap a test's own elements in the namespaces and parents that the format
// needs, so a case shows just the part it is about. Several tests pass one DocumentFields to two
// calls, or fill it beforehand, to show how results combine.
constexpr const char* kOdfNamespaces =
    "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0' "
    "xmlns:meta='urn:oasis:names:tc:opendocument:xmlns:meta:1.0' "
    "xmlns:dc='http://purl.org/dc/elements/1.1/'";

// The inner text is pasted in unescaped, so it must be well-formed XML that uses just the office,
// meta and dc prefixes declared above.
std::string OdfMeta(const std::string& inner) {
  return std::string("<?xml version='1.0'?><office:document-meta ") + kOdfNamespaces +
         "><office:meta>" + inner + "</office:meta></office:document-meta>";
}

// The package element names the id of its main identifier. With the default, an inner
// dc:identifier with id='BookId' is that one; passing an id that no element carries tests the
// fallback.
std::string Opf(const std::string& inner, const std::string& uniqueId = "BookId") {
  return "<package xmlns='http://www.idpf.org/2007/opf' unique-identifier='" + uniqueId +
         "'><metadata xmlns:dc='http://purl.org/dc/elements/1.1/' "
         "xmlns:opf='http://www.idpf.org/2007/opf'>" + inner + "</metadata></package>";
}

// The dc:creator stands before meta:initial-creator here, so a reader that kept the first author
// it met would give Last Editor. Repeated keywords are joined with "; ".
TEST(OdfMetaTest, ReadsEveryFieldOfMetaXml) {
  DocumentFields fields;
  ASSERT_TRUE(ReadOdfMeta(OdfMeta("<dc:title>T</dc:title><dc:subject>S</dc:subject>"
                                  "<dc:description>D</dc:description>"
                                  "<meta:keyword>one</meta:keyword><meta:keyword>two</meta:keyword>"
                                  "<dc:creator>Last Editor</dc:creator>"
                                  "<meta:initial-creator>First Author</meta:initial-creator>"
                                  "<dc:language>de-DE</dc:language><meta:generator>G/1</meta:generator>"
                                  "<meta:creation-date>2024-03-01T12:00:00.5</meta:creation-date>"
                                  "<dc:date>2024-03-02T13:30:15Z</dc:date>"
                                  "<meta:document-statistic meta:page-count='3' meta:word-count='42'/>"),
                          &fields));
  EXPECT_EQ(fields.title, "T");
  EXPECT_EQ(fields.subject, "S");
  EXPECT_EQ(fields.description, "D");
  EXPECT_EQ(fields.keywords, "one; two");
  EXPECT_EQ(fields.author, "First Author");  // the initial creator, not the last editor
  EXPECT_EQ(fields.language, "de-DE");
  EXPECT_EQ(fields.creator, "G/1");
  // The fraction .5 is dropped, and a time given without a zone stays without one: no Z is added,
  // since that would claim UTC.
  EXPECT_EQ(fields.created, "2024-03-01T12:00:00");
  EXPECT_EQ(fields.modified, "2024-03-02T13:30:15Z");
  EXPECT_EQ(fields.pages, 3);
  EXPECT_EQ(fields.words, 42);
}

// A count that is no number and a date that is no date cost just their own fields. The call still
// returns true and the author after them in the checks is still found.
TEST(OdfMetaTest, TakesTheLastEditorWithoutAnInitialCreator) {
  DocumentFields fields;
  ASSERT_TRUE(ReadOdfMeta(OdfMeta("<dc:creator>Only Editor</dc:creator>"
                                  "<meta:document-statistic meta:page-count='many'/>"
                                  "<meta:creation-date>not a date</meta:creation-date>"),
                          &fields));
  EXPECT_EQ(fields.author, "Only Editor");
  EXPECT_FALSE(fields.pages);
  EXPECT_EQ(fields.created, "");
}

// One DocumentFields goes through both parts of the package, so the app properties must add to
// what the core properties gave and not reset it. The name in lastModifiedBy must not replace the
// author.
TEST(OoxmlTest, ReadsCoreAndAppProperties) {
  DocumentFields fields;
  ASSERT_TRUE(ReadOoxmlCore(
      "<cp:coreProperties "
      "xmlns:cp='http://schemas.openxmlformats.org/package/2006/metadata/core-properties' "
      "xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:dcterms='http://purl.org/dc/terms/'>"
      "<dc:title>T</dc:title><dc:creator>A</dc:creator><cp:lastModifiedBy>B</cp:lastModifiedBy>"
      "<cp:keywords>x, y</cp:keywords><dc:description>D</dc:description>"
      "<dcterms:created>2024-03-01T12:00:00Z</dcterms:created>"
      "<dcterms:modified>2024-03-02T13:30:15Z</dcterms:modified></cp:coreProperties>",
      &fields));
  // The nested Pages with 99 comes before Slides, so a reader that matched element names at any
  // depth would meet the wrong count first.
  ASSERT_TRUE(ReadOoxmlApp(
      "<Properties xmlns='http://schemas.openxmlformats.org/officeDocument/2006/extended-properties' "
      "xmlns:vt='http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes'>"
      "<Application>Microsoft Office PowerPoint</Application><Words>120</Words>"
      "<HeadingPairs><vt:vector><Pages>99</Pages></vt:vector></HeadingPairs>"
      "<Slides>12</Slides></Properties>",
      &fields));
  EXPECT_EQ(fields.title, "T");
  EXPECT_EQ(fields.author, "A");
  EXPECT_EQ(fields.keywords, "x, y");
  EXPECT_EQ(fields.description, "D");
  EXPECT_EQ(fields.created, "2024-03-01T12:00:00Z");
  EXPECT_EQ(fields.modified, "2024-03-02T13:30:15Z");
  EXPECT_EQ(fields.creator, "Microsoft Office PowerPoint");
  EXPECT_EQ(fields.pages, 12);  // the slides: a Pages inside a vector is no count of the document
  EXPECT_EQ(fields.words, 120);
}

// A rootfile of another media type is passed over even when it comes first, and a leading slash is
// removed, as names inside a zip have none. A rootfile without a media type is still accepted. An
// empty path, unclosed XML and empty input give no path.
TEST(ContainerTest, NamesThePackageDocument) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"<container><rootfiles><rootfile full-path='a.pdf' media-type='application/pdf'/>"
       "<rootfile full-path='/OEBPS/book.opf' media-type='application/oebps-package+xml'/>"
       "</rootfiles></container>",
       "OEBPS/book.opf"},
      {"<container><rootfiles><rootfile full-path='content.opf'/></rootfiles></container>", "content.opf"},
      {"<container><rootfiles><rootfile full-path=''/></rootfiles></container>", std::nullopt},
      {"<container><rootfiles>", std::nullopt},
      {"", std::nullopt}};
  for (const auto& [xml, path] : cases) EXPECT_EQ(PackageDocumentPath(xml), path) << xml;
}

// Three identifiers compete: the one whose id the package names becomes the identifier, though it
// is second, while the one with the ISBN scheme gives the isbn, stripped of its hyphens. Titles
// keep the first, but creators and subjects are joined. The dates are told apart by opf:event and
// not by order, since the modification date comes first here.
TEST(EpubPackageTest, ReadsTheBooksMetadata) {
  DocumentFields fields;
  ASSERT_TRUE(ReadEpubPackage(
      Opf("<dc:identifier>urn:uuid:aaaa</dc:identifier>"
          "<dc:identifier id='BookId'>urn:uuid:1b4e28ba</dc:identifier>"
          "<dc:identifier opf:scheme='ISBN'>978-0-306-40615-7</dc:identifier>"
          "<dc:title>First Title</dc:title><dc:title>Subtitle</dc:title>"
          "<dc:creator opf:role='aut'>Ann One</dc:creator><dc:creator>Bo Two</dc:creator>"
          "<dc:language>en</dc:language><dc:publisher>Quay Press</dc:publisher>"
          "<dc:subject>Sea</dc:subject><dc:subject>Light</dc:subject>"
          "<dc:description>About lights</dc:description>"
          "<dc:date opf:event='modification'>2024-05-01</dc:date>"
          "<dc:date opf:event='publication'>2024-03-01</dc:date>"
          "<meta property='dcterms:modified'>2024-06-01T10:00:00Z</meta>"),
      &fields));
  EXPECT_EQ(fields.identifier, "urn:uuid:1b4e28ba");  // the package's unique one
  EXPECT_EQ(fields.isbn, "9780306406157");
  EXPECT_EQ(fields.title, "First Title");
  EXPECT_EQ(fields.author, "Ann One; Bo Two");
  EXPECT_EQ(fields.language, "en");
  EXPECT_EQ(fields.publisher, "Quay Press");
  EXPECT_EQ(fields.keywords, "Sea; Light");
  EXPECT_EQ(fields.description, "About lights");
  EXPECT_EQ(fields.date, "2024-03-01");
  EXPECT_EQ(fields.modified, "2024-05-01");  // the first modification date given
}

// No element has the id "missing", so the first identifier stands in for the unique one. A
// publication date that can't be parsed is kept as its own text, unlike the created date of an ODF
// file, which is left empty.
TEST(EpubPackageTest, FallsBackToTheFirstIdentifierAndKeepsAnOddDate) {
  DocumentFields fields;
  ASSERT_TRUE(ReadEpubPackage(Opf("<dc:identifier opf:scheme='UUID'>0306406152</dc:identifier>"
                                  "<dc:identifier>urn:isbn:0306406152</dc:identifier>"
                                  "<dc:date>Spring 2024</dc:date>",
                                  "missing"),
                              &fields));
  EXPECT_EQ(fields.identifier, "0306406152");
  EXPECT_EQ(fields.isbn, "0306406152");  // from the urn, not the UUID-scheme number
  EXPECT_EQ(fields.date, "Spring 2024");
}

// XMP allows a simple property either as an attribute of rdf:Description or as a child element, so
// the two parameters go to those two places. The prefix "other" is bound to a namespace of its
// own, which lets a case use a familiar local name that must not match.
std::string Xmp(const std::string& attributes, const std::string& inner) {
  return "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>"
         "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
         "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
         "xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:xmp='http://ns.adobe.com/xap/1.0/' "
         "xmlns:pdf='http://ns.adobe.com/pdf/1.3/' xmlns:other='urn:other' " + attributes + ">" + inner +
         "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

// Each packet, the field it gives and what that field holds.
TEST(XmpPacketTest, ReadsEachPropertyInEveryForm) {
  // A row names its target by a pointer to member, so one loop can check a different field in each
  // case. The type limits rows to the string fields; the page and word counts can't be named this
  // way.
  struct Case {
    const char* what;
    std::string packet;
    std::string DocumentFields::*field;
    const char* expected;
  };
  // Where alternatives exist, the German title stands before the x-default one, to show that the
  // language decides and not the order. A date without seconds gains :00, a fraction is dropped
  // and an offset is kept as given. Rows that expect "" show a property being ignored.
  const Case cases[] = {
      {"the x-default title", Xmp("", "<dc:title><rdf:Alt><rdf:li xml:lang='de'>Bericht</rdf:li>"
                                      "<rdf:li xml:lang='x-default'>Report</rdf:li></rdf:Alt></dc:title>"),
       &DocumentFields::title, "Report"},
      {"the first title without x-default",
       Xmp("", "<dc:title><rdf:Alt><rdf:li xml:lang='de'>Bericht</rdf:li></rdf:Alt></dc:title>"),
       &DocumentFields::title, "Bericht"},
      {"a title of another namespace", Xmp("", "<other:title>No</other:title>"), &DocumentFields::title, ""},
      {"creators in order", Xmp("", "<dc:creator><rdf:Seq><rdf:li>Ann</rdf:li><rdf:li>Bo</rdf:li>"
                                    "</rdf:Seq></dc:creator>"),
       &DocumentFields::author, "Ann; Bo"},
      {"the description as the subject",
       Xmp("", "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>About</rdf:li></rdf:Alt>"
               "</dc:description>"),
       &DocumentFields::subject, "About"},
      {"pdf:Keywords before the subjects",
       Xmp("pdf:Keywords='a, b'", "<dc:subject><rdf:Bag><rdf:li>c</rdf:li></rdf:Bag></dc:subject>"),
       &DocumentFields::keywords, "a, b"},
      {"the subjects joined", Xmp("", "<dc:subject><rdf:Bag><rdf:li>sea</rdf:li><rdf:li>sky</rdf:li>"
                                      "</rdf:Bag></dc:subject>"),
       &DocumentFields::keywords, "sea; sky"},
      {"the creator tool as an attribute", Xmp("xmp:CreatorTool='Writer'", ""), &DocumentFields::creator,
       "Writer"},
      {"the producer as an element", Xmp("", "<pdf:Producer>Maker 2</pdf:Producer>"),
       &DocumentFields::producer, "Maker 2"},
      {"a producer of another namespace", Xmp("other:Producer='No'", ""), &DocumentFields::producer, ""},
      {"the creation date", Xmp("", "<xmp:CreateDate>2024-03-01T12:00:00.5+01:00</xmp:CreateDate>"),
       &DocumentFields::created, "2024-03-01T12:00:00+01:00"},
      {"the modification date", Xmp("xmp:ModifyDate='2024-06-01T10:00Z'", ""), &DocumentFields::modified,
       "2024-06-01T10:00:00Z"},
      {"an impossible date", Xmp("xmp:ModifyDate='2024-13-01'", ""), &DocumentFields::modified, ""},
  };
  for (const Case& c : cases) {
    // Each row needs fresh fields: the reader fills only what is empty, so a title left by one row
    // would hide the result of the next.
    DocumentFields fields;
    // The rows that expect an empty field must return true as well, because the packet itself is
    // well formed and only the property is of no use.
    EXPECT_TRUE(ReadXmpPacket(c.packet, &fields)) << c.what;
    EXPECT_EQ(fields.*c.field, c.expected) << c.what;
  }
}

// Values found earlier win over the packet's, field by field: the title set beforehand stays while
// the empty producer is filled from the same packet.
TEST(XmpPacketTest, FillsOnlyWhatIsEmptyAndRefusesMalformedPackets) {
  DocumentFields fields;
  fields.title = "Kept";
  ASSERT_TRUE(ReadXmpPacket(Xmp("pdf:Producer='P'", "<dc:title><rdf:Alt><rdf:li>Lost</rdf:li></rdf:Alt>"
                                                    "</dc:title>"),
                            &fields));
  EXPECT_EQ(fields.title, "Kept");
  EXPECT_EQ(fields.producer, "P");
  DocumentFields untouched;
  // The XML ends inside dc:title, so the call must fail and leave the title empty.
  EXPECT_FALSE(ReadXmpPacket("<x:xmpmeta><rdf:RDF><dc:title>", &untouched));
  EXPECT_TRUE(untouched.title.empty());
}

// Parts no library should trust: each is read or refused, never expanded
// or fetched.
TEST(PackageXmlTest, DoesNotTrustTheXml) {
  DocumentFields fields;
  EXPECT_FALSE(ReadOdfMeta("<office:document-meta><dc:title>unclosed", &fields));
  EXPECT_FALSE(ReadOoxmlCore("not xml at all", &fields));
  EXPECT_FALSE(ReadOoxmlApp("", &fields));
  // The length 20 counts 9 bytes for the opening tag, 1 for the NUL and 10 for the closing tag.
  // Without it the string would end at the NUL and the test would be of an unclosed element
  // instead.
  EXPECT_FALSE(ReadEpubPackage(std::string("<package>\0</package>", 20), &fields));

  // An entity that would grow to gigabytes when expanded, and one that
  // names a file on this machine: neither ends up in a field.
  const std::string laughs =
      "<?xml version='1.0'?><!DOCTYPE m [<!ENTITY a 'aaaaaaaaaa'>"
      "<!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'><!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>"
      "<!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;'><!ENTITY e '&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;'>"
      "<!ENTITY f '&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;'><!ENTITY g '&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;'>"
      "<!ENTITY h '&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;'><!ENTITY i '&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;'>"
      "<!ENTITY secret SYSTEM 'file:///etc/passwd'>]>"
      "<m><title>T&i;&secret;</title><subject>S</subject></m>";
  // Entity a is 10 characters and each later one is ten times the one before, so i would be 10^9
  // characters. The test accepts two results: the reader refuses the document and both fields stay
  // empty, or it reads on and the title is the bare T with nothing from either entity. The subject
  // comes after the entities and shows that reading went on past them.
  DocumentFields untrusted;
  const bool read = ReadOdfMeta(laughs, &untrusted);
  EXPECT_EQ(untrusted.title, read ? "T" : "") << "the entities were expanded";
  EXPECT_EQ(untrusted.subject, read ? "S" : "");
  const std::string local = "<?xml version='1.0'?><!DOCTYPE m [<!ENTITY secret SYSTEM "
                            "'file:///etc/passwd'>]><m><title>T&secret;</title></m>";
  DocumentFields external;
  // With no growing entities in the document, refusal is not accepted here: it must be read, with
  // the reference to the file adding nothing to the title.
  EXPECT_TRUE(ReadOdfMeta(local, &external));
  EXPECT_EQ(external.title, "T") << "an external entity was fetched";
}

}  // namespace
