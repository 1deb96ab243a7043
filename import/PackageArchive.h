// PackageArchive: a document's container opened with libgsf, a zip package
// (ODF, OOXML, EPUB) or an OLE2 compound file (DOC, XLS, PPT), and its
// parts read with a bound: a part that claims more than kMaxPartLength
// bytes is not read (a hostile zip entry may claim gigabytes), nor is a
// part read past that length whatever it claims. libgsf's warnings about
// damaged files are muted in this process (the error says why instead).
// Only reads the file.
// One object per file and thread; different objects are independent.
#pragma once

#include <gsf/gsf.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class PackageArchive {
 public:
  enum class Kind { kZip, kOle2 };
  static constexpr size_t kMaxPartLength = 8 * 1024 * 1024;

  // The archive at path, of the kinds allowed (a zip first, then OLE2);
  // nullopt with *error saying why when it is neither.
  static std::optional<PackageArchive> Open(const std::string& path, bool allowOle2,
                                            std::string* error);

  Kind GetKind() const { return fKind; }
  bool Has(std::string_view partPath) const;

  // The bytes of the part at partPath ("docProps/core.xml"): nullopt when
  // it is not there, else the bytes or, when it is too long or cannot be
  // read (listed but damaged too), *error set (and nothing returned).
  std::optional<std::string> Read(std::string_view partPath, std::string* error) const;

 private:
  struct Unref {
    void operator()(void* object) const { g_object_unref(object); }
  };
  using InfilePtr = std::unique_ptr<GsfInfile, Unref>;
  using InputPtr = std::unique_ptr<GsfInput, Unref>;

  PackageArchive(Kind kind, InfilePtr root) : fKind(kind), fRoot(std::move(root)) {}
  // The part's input (a new reference), or nullptr; *damaged tells whether
  // the archive lists it all the same.
  InputPtr Find(std::string_view partPath, bool* damaged) const;

  Kind fKind;
  InfilePtr fRoot;
};
