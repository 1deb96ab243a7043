/*
 * Turns an office file's own metadata into attributes, choosing the way by the kind of container.
 * Both ways fill one DocumentFields, which AttributesOf turns into the outcome: a zip package
 * through its XML parts, an OLE2 file through its property sets, gathered in a libgsf metadata
 * object. A metadata part or set that is absent leaves its fields unset, while one that is there
 * but cannot be read fails the whole file.
 */
#include "import/OfficeDocument.h"

#include <gsf/gsf.h>

#include <functional>
#include <memory>
#include <optional>

#include "import/DocumentFields.h"
#include "import/PackageArchive.h"
#include "import/PackageXml.h"
#include "import/ValueParsing.h"

namespace {

using PartReader = std::function<bool(std::string_view, DocumentFields*)>;

// Reads one XML part when it is there; false with *error set when it is
// there but too long, unreadable or no XML.
bool ReadXmlPart(const PackageArchive& archive, const char* partPath, const PartReader& read,
                 DocumentFields* fields, std::string* error) {
  const auto bytes = archive.Read(partPath, error);
  // No bytes and an empty error mean that the part is absent, which counts as success. The error
  // text is the only thing that tells this from a failed read, so callers pass it in empty.
  if (!bytes) return error->empty();
  if (read(*bytes, fields)) return true;
  *error = std::string("its part ") + partPath + " is not well-formed XML";
  return false;
}

ReadOutcome ReadZipPackage(const PackageArchive& archive) {
  DocumentFields fields;
  std::string error;
  // The content types part is looked for first, so a package that also holds the other markers is
  // read as OOXML. A marker is enough: with no metadata parts beside it, the outcome is still a
  // success.
  if (archive.Has("[Content_Types].xml")) {
    if (!ReadXmlPart(archive, "docProps/core.xml", ReadOoxmlCore, &fields, &error) ||
        !ReadXmlPart(archive, "docProps/app.xml", ReadOoxmlApp, &fields, &error)) {
      return ReadOutcome::Failure(error);
    }
  } else if (archive.Has("mimetype") || archive.Has("META-INF/manifest.xml")) {
    if (!ReadXmlPart(archive, "meta.xml", ReadOdfMeta, &fields, &error)) return ReadOutcome::Failure(error);
  } else {
    return ReadOutcome::Failure("a zip archive without the parts of an office document");
  }
  return {AttributesOf(fields), {}};
}

// Drops the reference on every return path, the early failures included.
struct MetaDataUnref {
  void operator()(GsfDocMetaData* metaData) const { g_object_unref(metaData); }
};

// The value belongs to the metadata object and is only borrowed: it must not be freed, nor used
// after that object is gone.
const GValue* ValueOf(GsfDocMetaData* metaData, const char* name) {
  GsfDocProp* property = gsf_doc_meta_data_lookup(metaData, name);
  return property ? gsf_doc_prop_get_val(property) : nullptr;
}

std::string TextOf(GsfDocMetaData* metaData, const char* name) {
  const GValue* value = ValueOf(metaData, name);
  if (!value || !G_VALUE_HOLDS_STRING(value)) return {};
  const char* text = g_value_get_string(value);
  return text ? text : "";
}

// The number may be held in several integer types, so each is asked for in turn. An unsigned
// 64-bit value above G_MAXINT64, such as 9223372036854775808, does not fit the result and is
// treated as no count.
std::optional<long long> CountOf(GsfDocMetaData* metaData, const char* name) {
  const GValue* value = ValueOf(metaData, name);
  if (!value) return std::nullopt;
  if (G_VALUE_HOLDS_INT(value)) return g_value_get_int(value);
  if (G_VALUE_HOLDS_UINT(value)) return g_value_get_uint(value);
  if (G_VALUE_HOLDS_INT64(value)) return g_value_get_int64(value);
  if (G_VALUE_HOLDS_UINT64(value) && g_value_get_uint64(value) <= G_MAXINT64) {
    return static_cast<long long>(g_value_get_uint64(value));
  }
  return std::nullopt;
}

// A property set's time: a file time, which is UTC. An unset one (zero)
// is left out.
std::string DateOf(GsfDocMetaData* metaData, const char* name) {
  const GValue* value = ValueOf(metaData, name);
  if (!value || !VAL_IS_GSF_TIMESTAMP(value)) return {};
  const auto* stamp = static_cast<const GsfTimestamp*>(g_value_get_boxed(value));
  if (!stamp || stamp->timet == 0) return {};
  return IsoFromUnixTime(stamp->timet).value_or("");
}

ReadOutcome ReadOle2File(const PackageArchive& archive) {
  // Both property sets are read into this one object, so the lookups below need not know which set
  // a value came from.
  const std::unique_ptr<GsfDocMetaData, MetaDataUnref> metaData(gsf_doc_meta_data_new());
  for (const char* set : {"\005SummaryInformation", "\005DocumentSummaryInformation"}) {
    std::string error;
    const auto bytes = archive.Read(set, &error);
    if (!bytes) {
      if (!error.empty()) return ReadOutcome::Failure(error);
      continue;
    }
    // FALSE leaves the memory with bytes, so the input must be released before bytes goes out of
    // scope at the end of this pass.
    GsfInput* input = gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes->data()),
                                           static_cast<gsf_off_t>(bytes->size()), FALSE);
    GError* failure = gsf_doc_meta_data_read_from_msole(metaData.get(), input);
    g_object_unref(input);
    if (failure) {
      g_error_free(failure);
      // set + 1 steps over the leading control byte, so the message shows only the readable name.
      return ReadOutcome::Failure(std::string("its property set ") + (set + 1) +
                                  " cannot be read (damaged?)");
    }
  }
  GsfDocMetaData* md = metaData.get();
  DocumentFields fields;
  fields.title = TextOf(md, GSF_META_NAME_TITLE);
  fields.author = TextOf(md, GSF_META_NAME_CREATOR);
  fields.subject = TextOf(md, GSF_META_NAME_SUBJECT);
  fields.keywords = TextOf(md, GSF_META_NAME_KEYWORDS);
  fields.description = TextOf(md, GSF_META_NAME_DESCRIPTION);
  fields.creator = TextOf(md, GSF_META_NAME_GENERATOR);
  fields.created = DateOf(md, GSF_META_NAME_DATE_CREATED);
  fields.modified = DateOf(md, GSF_META_NAME_DATE_MODIFIED);
  fields.pages = CountOf(md, GSF_META_NAME_PAGE_COUNT);
  // Slides stand in for pages only when there is no page count at all; a stored count of 0 is
  // still a count and is kept.
  if (!fields.pages) fields.pages = CountOf(md, GSF_META_NAME_SLIDE_COUNT);
  fields.words = CountOf(md, GSF_META_NAME_WORD_COUNT);
  return {AttributesOf(fields), {}};
}

}  // namespace

ReadOutcome ReadOfficeDocument(const std::string& path) {
  std::string error;
  const auto archive = PackageArchive::Open(path, true, &error);
  if (!archive) return ReadOutcome::Failure(error);
  return archive->GetKind() == PackageArchive::Kind::kZip ? ReadZipPackage(*archive)
                                                          : ReadOle2File(*archive);
}
