/*
 * Follows an EPUB's chain of parts: the container names the package document, whose metadata fills
 * a DocumentFields that AttributesOf turns into attributes. Each step needs the one before, and
 * the first that fails ends the read with its reason.
 */
#include "import/EbookInfo.h"

#include "import/DocumentFields.h"
#include "import/PackageArchive.h"
#include "import/PackageXml.h"

ReadOutcome ReadEbookInfo(const std::string& path) {
  std::string error;
  const auto archive = PackageArchive::Open(path, false, &error);
  if (!archive) return ReadOutcome::Failure(error);
  const auto container = archive->Read("META-INF/container.xml", &error);
  if (!container) {
    // An empty error text here stands for an absent part; otherwise the archive's own reason is
    // passed on.
    return ReadOutcome::Failure(error.empty() ? "no META-INF/container.xml (not an EPUB book)" : error);
  }
  const auto packagePath = PackageDocumentPath(*container);
  if (!packagePath) return ReadOutcome::Failure("META-INF/container.xml names no package document");
  const auto package = archive->Read(*packagePath, &error);
  if (!package) {
    return ReadOutcome::Failure(error.empty() ? "the package document " + *packagePath + " is missing"
                                              : error);
  }
  DocumentFields fields;
  if (!ReadEpubPackage(*package, &fields)) {
    return ReadOutcome::Failure("the package document " + *packagePath + " is not well-formed XML");
  }
  return {AttributesOf(fields), {}};
}
