/*
 * Turns the XML metadata parts of packages and the XMP packet into DocumentFields, and an EPUB
 * container into the path of its package document. The readers share one path: ReadPart parses the
 * bytes into a libxml2 tree, passes the root to the reader's lambda and frees the tree afterwards,
 * so the lambda has to copy out strings and keep no nodes. Most text reaches a field through
 * SetOnce, where the first non-empty value stays. Because filled fields are left alone, the order
 * in which a caller runs several readers over the same DocumentFields decides which one wins.
 */
#include "import/PackageXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <charconv>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "import/ValueParsing.h"

namespace {

struct DocumentDeleter {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

void QuietGeneric(void*, const char*, ...) {}
void QuietStructured(void*, const xmlError*) {}

// Mutes libxml2's messages on this thread while it lives (some, such as
// encoding errors, ignore the parser's options) and restores what was set.
class QuietErrors {
 public:
  // The old handlers are read in the initializer list, before the body replaces them; the
  // destructor could not restore them otherwise.
  QuietErrors()
      : fGeneric(xmlGenericError), fGenericContext(xmlGenericErrorContext),
        fStructured(xmlStructuredError), fStructuredContext(xmlStructuredErrorContext) {
    xmlSetGenericErrorFunc(nullptr, QuietGeneric);
    xmlSetStructuredErrorFunc(nullptr, reinterpret_cast<xmlStructuredErrorFunc>(QuietStructured));
  }
  ~QuietErrors() {
    xmlSetGenericErrorFunc(fGenericContext, fGeneric);
    xmlSetStructuredErrorFunc(fStructuredContext, fStructured);
  }
  // A copy would restore the saved handlers a second time, possibly over ones set since.
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  xmlGenericErrorFunc fGeneric;
  void* fGenericContext;
  xmlStructuredErrorFunc fStructured;
  void* fStructuredContext;
};

// Parsed without network, entity substitution or messages on standard
// error; nullptr when the bytes are no well-formed XML.
Document Parse(std::string_view xml) {
  static const bool initialized = (xmlInitParser(), true);
  (void)initialized;
  // xmlReadMemory takes its length as an int, so a longer input would not survive the cast below.
  if (xml.size() > static_cast<size_t>(INT_MAX)) return nullptr;
  const QuietErrors quiet;
  // XML_PARSE_RECOVER is left out, so malformed input gives nullptr instead of a partial tree.
  // XML_PARSE_NOENT is left out too, so entity references stay nodes of their own, which the text
  // functions below pass over.
  constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  return Document(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "part.xml", nullptr, kOptions));
}

// Compares the name without its prefix, as libxml2 stores it, and case-sensitively: a dc:title and
// a plain title both match "title".
bool Named(const xmlNode* node, const char* localName) {
  return node->type == XML_ELEMENT_NODE &&
         std::strcmp(reinterpret_cast<const char*>(node->name), localName) == 0;
}

// The text below a node: its text and CDATA, at any depth; entity
// references are passed over, not expanded.
void AppendText(const xmlNode* node, std::string* text) {
  // Text on both sides of a child element is kept in document order: x, then a child holding y,
  // then z gives "xyz". The recursion goes as deep as the elements nest, which libxml2 limits
  // unless XML_PARSE_HUGE is set.
  for (const xmlNode* child = node->children; child; child = child->next) {
    if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content) {
      text->append(reinterpret_cast<const char*>(child->content));
    } else if (child->type == XML_ELEMENT_NODE) {
      AppendText(child, text);
    }
  }
}

std::string TextOf(const xmlNode* node) {
  std::string text;
  AppendText(node, &text);
  return CleanText(text);
}

// An attribute's value by its local name, whatever its namespace.
std::string AttributeOf(const xmlNode* node, const char* localName) {
  for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
    if (std::strcmp(reinterpret_cast<const char*>(attribute->name), localName) != 0) continue;
    std::string text;
    for (const xmlNode* child = attribute->children; child; child = child->next) {
      if (child->type == XML_TEXT_NODE && child->content) {
        text.append(reinterpret_cast<const char*>(child->content));
      }
    }
    return CleanText(text);
  }
  return {};
}

std::optional<long long> CountFrom(const std::string& text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "12" gives 12, while "12 pages", " 12" and a number too
  // large for long long give nullopt.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Calls visit on every element below node, depth first, in document order.
void ForEachElement(const xmlNode* node, const std::function<void(const xmlNode*)>& visit) {
  // The starting node itself is not visited; a reader that needs it must call visit on it first,
  // as ReadXmpPacket does for a root that is itself an rdf:Description.
  for (const xmlNode* child = node->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    visit(child);
    ForEachElement(child, visit);
  }
}

// An empty value leaves the field open, so a blank element does not keep a later filled one out.
void SetOnce(std::string* field, std::string value) {
  if (field->empty()) *field = std::move(value);
}

// A date that cannot be read becomes "", which SetOnce ignores, so a later date element may still
// supply the field.
std::string XmlDate(const std::string& text) { return IsoFromXmlDate(text).value_or(""); }

// Reads a parsed part's root with visit; false when it did not parse.
bool ReadPart(std::string_view xml, const std::function<void(const xmlNode*)>& visit) {
  const Document document = Parse(xml);
  if (!document) return false;
  const xmlNode* root = xmlDocGetRootElement(document.get());
  if (root) visit(root);
  return true;
}

}  // namespace

bool ReadOdfMeta(std::string_view xml, DocumentFields* fields) {
  return ReadPart(xml, [fields](const xmlNode* root) {
    // Held back until the walk ends, because the two names may come in either order and the
    // initial creator must win. Neither goes to fields->creator, which takes the generating
    // program.
    std::string initialCreator, lastCreator;
    std::vector<std::string> keywords;
    ForEachElement(root, [&](const xmlNode* node) {
      if (Named(node, "title")) SetOnce(&fields->title, TextOf(node));
      else if (Named(node, "subject")) SetOnce(&fields->subject, TextOf(node));
      else if (Named(node, "description")) SetOnce(&fields->description, TextOf(node));
      else if (Named(node, "keyword")) keywords.push_back(TextOf(node));
      else if (Named(node, "initial-creator")) SetOnce(&initialCreator, TextOf(node));
      else if (Named(node, "creator")) SetOnce(&lastCreator, TextOf(node));
      else if (Named(node, "language")) SetOnce(&fields->language, TextOf(node));
      else if (Named(node, "generator")) SetOnce(&fields->creator, TextOf(node));
      else if (Named(node, "creation-date")) SetOnce(&fields->created, XmlDate(TextOf(node)));
      else if (Named(node, "date")) SetOnce(&fields->modified, XmlDate(TextOf(node)));
      else if (Named(node, "document-statistic")) {
        // CountFrom gives nullopt for a missing or malformed attribute, so the field stays open
        // for a later statistic element; each count is filled on its own.
        if (!fields->pages) fields->pages = CountFrom(AttributeOf(node, "page-count"));
        if (!fields->words) fields->words = CountFrom(AttributeOf(node, "word-count"));
      }
    });
    if (fields->keywords.empty()) fields->keywords = JoinedValues(keywords);
    SetOnce(&fields->author, initialCreator.empty() ? lastCreator : initialCreator);
  });
}

// The same local names mean other things than in ReadOdfMeta: creator is the author itself here,
// not a fallback, and keywords is one text taken as written.
bool ReadOoxmlCore(std::string_view xml, DocumentFields* fields) {
  return ReadPart(xml, [fields](const xmlNode* root) {
    ForEachElement(root, [&](const xmlNode* node) {
      if (Named(node, "title")) SetOnce(&fields->title, TextOf(node));
      else if (Named(node, "subject")) SetOnce(&fields->subject, TextOf(node));
      else if (Named(node, "creator")) SetOnce(&fields->author, TextOf(node));
      else if (Named(node, "keywords")) SetOnce(&fields->keywords, TextOf(node));
      else if (Named(node, "description")) SetOnce(&fields->description, TextOf(node));
      else if (Named(node, "language")) SetOnce(&fields->language, TextOf(node));
      else if (Named(node, "created")) SetOnce(&fields->created, XmlDate(TextOf(node)));
      else if (Named(node, "modified")) SetOnce(&fields->modified, XmlDate(TextOf(node)));
    });
  });
}

bool ReadOoxmlApp(std::string_view xml, DocumentFields* fields) {
  return ReadPart(xml, [fields](const xmlNode* root) {
    // Kept apart because Slides may come before Pages: with Slides 12 and no Pages, pages becomes
    // 12; with Pages 3 as well it is 3.
    std::optional<long long> slides;
    // Only the root's own children: the counts also appear, under other
    // meanings, inside its vectors.
    for (const xmlNode* node = root->children; node; node = node->next) {
      if (Named(node, "Application")) SetOnce(&fields->creator, TextOf(node));
      else if (Named(node, "Pages") && !fields->pages) fields->pages = CountFrom(TextOf(node));
      else if (Named(node, "Words") && !fields->words) fields->words = CountFrom(TextOf(node));
      else if (Named(node, "Slides")) slides = CountFrom(TextOf(node));
    }
    if (!fields->pages) fields->pages = slides;
  });
}

std::optional<std::string> PackageDocumentPath(std::string_view xml) {
  // Both candidates are gathered in one walk and chosen afterwards, so an OPF rootfile wins even
  // when it is not the first. A path of "/OEBPS/content.opf" comes out as "OEBPS/content.opf".
  std::string first, opf;
  const bool parsed = ReadPart(xml, [&](const xmlNode* root) {
    ForEachElement(root, [&](const xmlNode* node) {
      if (!Named(node, "rootfile")) return;
      std::string path = AttributeOf(node, "full-path");
      while (!path.empty() && path.front() == '/') path.erase(0, 1);
      if (path.empty()) return;
      if (AttributeOf(node, "media-type") == "application/oebps-package+xml") SetOnce(&opf, path);
      // path is moved from here, so this has to stay after the copy made for opf.
      SetOnce(&first, std::move(path));
    });
  });
  if (!parsed) return std::nullopt;
  if (!opf.empty()) return opf;
  if (!first.empty()) return first;
  return std::nullopt;
}

bool ReadEpubPackage(std::string_view xml, DocumentFields* fields) {
  return ReadPart(xml, [fields](const xmlNode* root) {
    // Holds the id of the identifier element that counts as the book's own, not the identifier
    // itself.
    const std::string uniqueId = AttributeOf(root, "unique-identifier");
    std::vector<std::string> creators, subjects;
    std::string namedIdentifier, firstIdentifier;
    for (const xmlNode* metadata = root->children; metadata; metadata = metadata->next) {
      // Keeps elements elsewhere in the package document, whose local names may be the same, out
      // of the fields. Should there be several metadata elements, they add to the same lists.
      if (!Named(metadata, "metadata")) continue;
      ForEachElement(metadata, [&](const xmlNode* node) {
        if (Named(node, "title")) SetOnce(&fields->title, TextOf(node));
        else if (Named(node, "creator")) creators.push_back(TextOf(node));
        else if (Named(node, "subject")) subjects.push_back(TextOf(node));
        else if (Named(node, "language")) SetOnce(&fields->language, TextOf(node));
        else if (Named(node, "publisher")) SetOnce(&fields->publisher, TextOf(node));
        else if (Named(node, "description")) SetOnce(&fields->description, TextOf(node));
        else if (Named(node, "date")) {
          const std::string event = AttributeOf(node, "event");
          const std::string text = TextOf(node);
          if (event == "modification") SetOnce(&fields->modified, XmlDate(text));
          else if (event == "creation") SetOnce(&fields->created, XmlDate(text));
          else if (event.empty() || event == "publication") {
            // A publication date that does not parse is kept as written, while created and
            // modified are dropped in that case. Events other than the ones tested here are
            // ignored.
            SetOnce(&fields->date, IsoFromXmlDate(text).value_or(text));
          }
        } else if (Named(node, "meta") && AttributeOf(node, "property") == "dcterms:modified") {
          SetOnce(&fields->modified, XmlDate(TextOf(node)));
        } else if (Named(node, "identifier")) {
          const std::string text = TextOf(node);
          if (!uniqueId.empty() && AttributeOf(node, "id") == uniqueId) SetOnce(&namedIdentifier, text);
          SetOnce(&firstIdentifier, text);
          // Tested on each identifier until one is accepted, independently of which one becomes
          // fields->identifier. A scheme other than ISBN rules the text out even if IsbnFrom
          // accepts it, since numbers of other schemes can look alike.
          if (fields->isbn.empty()) {
            const std::string scheme = AttributeOf(node, "scheme");
            const auto isbn = IsbnFrom(text);
            if (isbn && (scheme.empty() || scheme == "ISBN" || scheme == "isbn")) fields->isbn = *isbn;
          }
        }
      });
    }
    // Decided after the walk, as the named identifier may follow others. With unique-identifier
    // "b", ids "a" and "b" holding "1" and "2" give "2"; if no id matches, the result is "1".
    SetOnce(&fields->identifier, namedIdentifier.empty() ? firstIdentifier : namedIdentifier);
    if (fields->author.empty()) fields->author = JoinedValues(creators);
    if (fields->keywords.empty()) fields->keywords = JoinedValues(subjects);
  });
}

namespace {

// These are names compared byte for byte with what a document declares, trailing slash or #
// included; nothing is fetched from them.
constexpr const char* kDcNamespace = "http://purl.org/dc/elements/1.1/";
constexpr const char* kXmpNamespace = "http://ns.adobe.com/xap/1.0/";
constexpr const char* kPdfNamespace = "http://ns.adobe.com/pdf/1.3/";
constexpr const char* kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";

// ns is null for an attribute without a prefix, since a default namespace does not apply to
// attributes, so such an attribute does not match.
bool InNamespace(const xmlNs* ns, const char* href) {
  return ns && ns->href && std::strcmp(reinterpret_cast<const char*>(ns->href), href) == 0;
}

bool NamedIn(const xmlNode* node, const char* href, const char* localName) {
  return Named(node, localName) && InNamespace(node->ns, href);
}

// An XMP property's values: the items of its rdf:Alt (the x-default one
// first), rdf:Seq or rdf:Bag, else its own text.
std::vector<std::string> XmpValues(const xmlNode* property) {
  // Only the first array among the property's children counts. For an Alt holding "Titre" in
  // French and then "Title" as x-default the result is "Title", "Titre". An array without items
  // gives an empty vector, while a property without an array gives one string, perhaps empty.
  std::vector<std::string> values;
  for (const xmlNode* array = property->children; array; array = array->next) {
    if (!NamedIn(array, kRdfNamespace, "Alt") && !NamedIn(array, kRdfNamespace, "Seq") &&
        !NamedIn(array, kRdfNamespace, "Bag")) {
      continue;
    }
    const bool alternatives = Named(array, "Alt");
    for (const xmlNode* item = array->children; item; item = item->next) {
      if (!NamedIn(item, kRdfNamespace, "li")) continue;
      if (alternatives && AttributeOf(item, "lang") == "x-default") {
        values.insert(values.begin(), TextOf(item));
      } else {
        values.push_back(TextOf(item));
      }
    }
    return values;
  }
  values.push_back(TextOf(property));
  return values;
}

// The XMP properties read, each by its namespace and local name.
struct XmpProperties {
  std::vector<std::string> title, creators, description, subjects;
  std::string keywords, creatorTool, producer, created, modified;

  // values is a function, so the text is built only for a property that is wanted. A list is taken
  // whole from the first property that yields one; lists from several rdf:Description elements are
  // not merged.
  void Take(const xmlNs* ns, const char* localName, const std::function<std::vector<std::string>()>& values) {
    const auto first = [&values] {
      const std::vector<std::string> all = values();
      // An array without items gives an empty vector, on which front() would be undefined.
      return all.empty() ? std::string() : all.front();
    };
    const auto is = [localName](const char* name) { return std::strcmp(localName, name) == 0; };
    if (InNamespace(ns, kDcNamespace)) {
      if (is("title") && title.empty()) title = values();
      else if (is("creator") && creators.empty()) creators = values();
      else if (is("description") && description.empty()) description = values();
      else if (is("subject") && subjects.empty()) subjects = values();
    } else if (InNamespace(ns, kXmpNamespace)) {
      if (is("CreatorTool")) SetOnce(&creatorTool, first());
      else if (is("CreateDate")) SetOnce(&created, XmlDate(first()));
      else if (is("ModifyDate")) SetOnce(&modified, XmlDate(first()));
    } else if (InNamespace(ns, kPdfNamespace)) {
      if (is("Keywords")) SetOnce(&keywords, first());
      else if (is("Producer")) SetOnce(&producer, first());
    }
  }
};

std::string FirstOf(const std::vector<std::string>& values) {
  for (const std::string& value : values) {
    if (!value.empty()) return value;
  }
  return {};
}

}  // namespace

bool ReadXmpPacket(std::string_view xml, DocumentFields* fields) {
  return ReadPart(xml, [fields](const xmlNode* root) {
    // Collected apart from fields so that preferences, such as pdf:Keywords over dc:subject, do
    // not depend on the order in the packet.
    XmpProperties found;
    const auto visit = [&found](const xmlNode* node) {
      if (!NamedIn(node, kRdfNamespace, "Description")) return;
      // Simple properties may be written as the description's attributes.
      for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        found.Take(attribute->ns, reinterpret_cast<const char*>(attribute->name), [attribute] {
          std::string text;
          for (const xmlNode* child = attribute->children; child; child = child->next) {
            if (child->type == XML_TEXT_NODE && child->content) {
              text.append(reinterpret_cast<const char*>(child->content));
            }
          }
          return std::vector<std::string>{CleanText(text)};
        });
      }
      for (const xmlNode* property = node->children; property; property = property->next) {
        if (property->type != XML_ELEMENT_NODE) continue;
        found.Take(property->ns, reinterpret_cast<const char*>(property->name),
                   [property] { return XmpValues(property); });
      }
    };
    visit(root);
    ForEachElement(root, visit);
    // FirstOf passes over blank alternatives, so an empty x-default title gives way to the next
    // one.
    SetOnce(&fields->title, FirstOf(found.title));
    if (fields->author.empty()) fields->author = JoinedValues(found.creators);
    SetOnce(&fields->subject, FirstOf(found.description));
    SetOnce(&fields->keywords, found.keywords.empty() ? JoinedValues(found.subjects) : found.keywords);
    SetOnce(&fields->creator, found.creatorTool);
    SetOnce(&fields->producer, found.producer);
    SetOnce(&fields->created, found.created);
    SetOnce(&fields->modified, found.modified);
  });
}
