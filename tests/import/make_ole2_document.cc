// make_ole2_document FILE KEY=VALUE...: an OLE2 compound file written with
// libgsf's own writer, holding a SummaryInformation property set of the
// keys given (title author subject keywords comments generator pages
// words, created as seconds since 1970) and a small WordDocument stream.
// The import tests' producer of the property-set fields LibreOffice does
// not write (the program, pages, words). Exits 1 with a line on failure.
#include <gsf/gsf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The metadata takes ownership of both the name and the value, so each is allocated on the heap
// here and not freed. g_value_set_string copies the text, and a name inserted a second time
// replaces the earlier value.
void SetText(GsfDocMetaData* metaData, const char* name, const char* text) {
  GValue* value = g_new0(GValue, 1);
  g_value_init(value, G_TYPE_STRING);
  g_value_set_string(value, text);
  gsf_doc_meta_data_insert(metaData, g_strdup(name), value);
}

void SetNumber(GsfDocMetaData* metaData, const char* name, int number) {
  GValue* value = g_new0(GValue, 1);
  g_value_init(value, G_TYPE_INT);
  g_value_set_int(value, number);
  gsf_doc_meta_data_insert(metaData, g_strdup(name), value);
}

// g_value_take_boxed hands the stamp to the value without copying it, so the stamp is not freed
// here and goes when the metadata is released.
void SetTime(GsfDocMetaData* metaData, const char* name, long long seconds) {
  GsfTimestamp* stamp = gsf_timestamp_new();
  gsf_timestamp_set_time(stamp, static_cast<guint64>(seconds));
  GValue* value = g_new0(GValue, 1);
  g_value_init(value, GSF_TIMESTAMP_TYPE);
  g_value_take_boxed(value, stamp);
  gsf_doc_meta_data_insert(metaData, g_strdup(name), value);
}

int Fail(const char* what) {
  std::fprintf(stderr, "make_ole2_document: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Fail("usage: make_ole2_document FILE KEY=VALUE...");
  gsf_init();
  GsfDocMetaData* metaData = gsf_doc_meta_data_new();
  for (int i = 2; i < argc; i++) {
    // The split is at the first equals sign, so a value may contain more of them: title=a=b gives
    // the key title and the value a=b. A bare title= stores an empty text.
    const char* equals = std::strchr(argv[i], '=');
    if (!equals) return Fail("an argument is not KEY=VALUE");
    const std::string key(argv[i], static_cast<size_t>(equals - argv[i]));
    const char* value = equals + 1;
    if (key == "title") SetText(metaData, GSF_META_NAME_TITLE, value);
    else if (key == "author") SetText(metaData, GSF_META_NAME_CREATOR, value);
    else if (key == "subject") SetText(metaData, GSF_META_NAME_SUBJECT, value);
    else if (key == "keywords") SetText(metaData, GSF_META_NAME_KEYWORDS, value);
    else if (key == "comments") SetText(metaData, GSF_META_NAME_DESCRIPTION, value);
    else if (key == "generator") SetText(metaData, GSF_META_NAME_GENERATOR, value);
    else if (key == "pages") SetNumber(metaData, GSF_META_NAME_PAGE_COUNT, std::atoi(value));
    else if (key == "words") SetNumber(metaData, GSF_META_NAME_WORD_COUNT, std::atoi(value));
    else if (key == "created") SetTime(metaData, GSF_META_NAME_DATE_CREATED, std::atoll(value));
    else return Fail("an unknown key");
  }
  // The file is created after the arguments are parsed, so a wrong one ends the program before any
  // output exists.
  GError* error = nullptr;
  GsfOutput* file = gsf_output_stdio_new(argv[1], &error);
  if (!file) return Fail("cannot create the file");
  GsfOutfile* ole2 = gsf_outfile_msole_new(file);
  GsfOutput* summary = gsf_outfile_new_child(ole2, "\005SummaryInformation", FALSE);
  // The result is kept for the end, so the streams are still closed and the objects released when
  // this write fails.
  const bool written = gsf_doc_meta_data_write_to_msole(metaData, summary, FALSE);
  gsf_output_close(summary);
  GsfOutput* body = gsf_outfile_new_child(ole2, "WordDocument", FALSE);
  const char text[] = "Harbour lights";
  // sizeof counts the terminating zero too, so the stream holds 15 bytes: 14 characters and the
  // zero.
  gsf_output_write(body, sizeof text, reinterpret_cast<const guint8*>(text));
  gsf_output_close(body);
  // Closing the container completes the compound file, so its children are closed first, and this
  // result decides the exit code together with the write's.
  const bool closed = gsf_output_close(GSF_OUTPUT(ole2));
  g_object_unref(body);
  g_object_unref(summary);
  g_object_unref(ole2);
  g_object_unref(file);
  g_object_unref(metaData);
  if (!written || !closed) return Fail("libgsf could not write the file");
  return 0;
}
