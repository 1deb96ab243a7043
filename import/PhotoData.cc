/*
 * Reads a photo's size and its EXIF, XMP and IPTC tags with Exiv2 and turns them into typed
 * attributes. ReadPhotoData prepares the library and runs ReadImage, turning whatever that throws
 * into a failed outcome, so attributes gathered before an exception are discarded. Values travel
 * from ValuesOf through Tag, which settles on one key, and for numbers through Number, to the Add
 * functions, which check them and add nothing for a missing or unusable value. A missing tag
 * therefore does not make the read fail.
 */
#include "import/PhotoData.h"

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <exception>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "import/ValueParsing.h"

namespace {

// Mutes Exiv2's log and switches on its HEIF/AVIF (BMFF) support, which
// the library leaves off until asked.
void SetUpExiv2() {
  // Done once per process, before the first image is opened; both settings are global to Exiv2 and
  // so affect other code using it.
  static const bool set = [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
#ifdef EXV_ENABLE_BMFF
    Exiv2::enableBMFF(true);
#endif
    return true;
  }();
  (void)set;
}

// Every value one key holds: "Exif.*", "Xmp.*" or "Iptc.*". An XMP bag or
// sequence gives each item, a language alternative its default text, a
// repeated IPTC dataset each dataset. Empty when the image lacks the key.
std::vector<std::string> ValuesOf(const Exiv2::Image& image, const std::string& key) {
  // Exiv2's key constructors throw on a key they do not accept, which ends the whole read in
  // ReadPhotoData's catch, so a new key has to be one the library knows.
  std::vector<std::string> values;
  if (key.rfind("Exif.", 0) == 0) {
    const auto found = image.exifData().findKey(Exiv2::ExifKey(key));
    if (found != image.exifData().end() && found->count() > 0) values.push_back(found->value().toString());
  } else if (key.rfind("Xmp.", 0) == 0) {
    const auto found = image.xmpData().findKey(Exiv2::XmpKey(key));
    if (found == image.xmpData().end() || found->count() == 0) return values;
    const Exiv2::TypeId type = found->typeId();
    if (type == Exiv2::xmpBag || type == Exiv2::xmpSeq) {
      for (long i = 0; i < found->count(); ++i) values.push_back(found->toString(i));
    } else {
      // A language alternative's toString(0) is its "x-default" text.
      values.push_back(type == Exiv2::langAlt ? found->toString(0) : found->toString());
    }
  } else if (key.rfind("Iptc.", 0) == 0) {
    // IPTC repeats a dataset for each value, and a findKey lookup would give only one of them, so
    // the list is scanned.
    for (const auto& dataset : image.iptcData()) {
      if (dataset.key() == key) values.push_back(dataset.toString());
    }
  }
  return values;
}

// The values of the first key the image holds, joined; EXIF keys come
// first in each list, so XMP and IPTC fill in only what EXIF lacks.
std::optional<std::string> Tag(const Exiv2::Image& image, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    // A key that is present but joins to nothing does not stop the search, so a blank EXIF tag
    // leaves room for XMP.
    std::string joined = JoinedValues(ValuesOf(image, key));
    if (!joined.empty()) return joined;
  }
  return std::nullopt;
}

// A tag that holds one number.
std::optional<double> Number(const Exiv2::Image& image, std::initializer_list<const char*> keys) {
  const auto text = Tag(image, keys);
  if (!text) return std::nullopt;
  const auto numbers = NumbersFrom(*text);
  if (!numbers || numbers->empty()) return std::nullopt;
  // Where a tag holds several numbers, the first one counts.
  return numbers->front();
}

void AddText(TypedAttributes* out, const char* name, const std::optional<std::string>& text) {
  if (!text) return;
  const std::string clean = CleanText(*text);
  if (!clean.empty()) out->push_back(MakeTextAttribute(name, clean));
}

void AddWhole(TypedAttributes* out, const char* name, std::optional<double> value) {
  // The form !(*value > 0) drops NaN too, which a test for <= 0 would let through. The upper bound
  // is tested before the conversion, which could not hold a larger value or infinity.
  if (!value || !(*value > 0) || *value > std::numeric_limits<int32>::max()) return;
  out->push_back(MakeInt32Attribute(name, static_cast<int32>(std::lround(*value))));
}

void AddPositiveDouble(TypedAttributes* out, const char* name, std::optional<double> value) {
  // NaN fails the comparison with 0, but infinity passes it and needs isfinite.
  if (value && *value > 0 && std::isfinite(*value)) out->push_back(MakeDoubleAttribute(name, *value));
}

void AddTaken(TypedAttributes* out, const Exiv2::Image& image) {
  std::optional<std::string> taken;
  if (const auto original = Tag(image, {"Exif.Photo.DateTimeOriginal"})) {
    taken = IsoFromExifDate(*original, Tag(image, {"Exif.Photo.OffsetTimeOriginal"}).value_or(""));
  }
  // Reached when the original date is absent and also when it cannot be read. Each date goes with
  // its own offset tag, and a missing offset is passed on as an empty string.
  if (!taken) {
    if (const auto changed = Tag(image, {"Exif.Image.DateTime"})) {
      taken = IsoFromExifDate(*changed, Tag(image, {"Exif.Photo.OffsetTime"}).value_or(""));
    }
  }
  if (taken) out->push_back(MakeTextAttribute("Photo:Taken", *taken));
}

void AddPosition(TypedAttributes* out, const Exiv2::Image& image) {
  const auto latitude = Tag(image, {"Exif.GPSInfo.GPSLatitude"});
  const auto latitudeRef = Tag(image, {"Exif.GPSInfo.GPSLatitudeRef"});
  const auto longitude = Tag(image, {"Exif.GPSInfo.GPSLongitude"});
  const auto longitudeRef = Tag(image, {"Exif.GPSInfo.GPSLongitudeRef"});
  // EXIF stores the coordinates unsigned and the hemisphere in the reference, so a number without
  // its reference could lie on the wrong side of the globe.
  if (!latitude || !latitudeRef || !longitude || !longitudeRef) return;
  const auto north = DegreesFrom(*latitude, *latitudeRef, 90);
  const auto east = DegreesFrom(*longitude, *longitudeRef, 180);
  // Half a position is no position.
  if (!north || !east) return;
  out->push_back(MakeDoubleAttribute("Photo:Latitude", *north));
  out->push_back(MakeDoubleAttribute("Photo:Longitude", *east));
}

// Metres above sea level; a reference of 1 means below it.
void AddAltitude(TypedAttributes* out, const Exiv2::Image& image) {
  // Altitude and reference are taken from the same source, never one from EXIF and the other from
  // XMP. An unusable EXIF altitude moves on to XMP, and a missing reference counts as above sea
  // level. 12.5 with reference 1 gives -12.5.
  for (const auto& [altitudeKey, referenceKey] :
       {std::pair{"Exif.GPSInfo.GPSAltitude", "Exif.GPSInfo.GPSAltitudeRef"},
        std::pair{"Xmp.exif.GPSAltitude", "Xmp.exif.GPSAltitudeRef"}}) {
    const auto altitude = Number(image, {altitudeKey});
    if (!altitude || !std::isfinite(*altitude) || *altitude < 0) continue;
    const bool below = Number(image, {referenceKey}).value_or(0) == 1;
    out->push_back(MakeDoubleAttribute("Photo:Altitude", below ? -*altitude : *altitude));
    return;
  }
}

// 1 to 5 stars; unrated (0) and rejected (-1) are left out.
void AddRating(TypedAttributes* out, const Exiv2::Image& image) {
  // The first key with a value decides: an EXIF rating of 0 leaves the photo unrated even if XMP
  // says 4.
  const auto rating = Number(image, {"Exif.Image.Rating", "Xmp.xmp.Rating"});
  if (rating && *rating >= 1 && *rating <= 5) AddWhole(out, "Photo:Rating", rating);
}

ReadOutcome ReadImage(const std::string& path) {
  auto image = Exiv2::ImageFactory::open(path);
  if (image.get() == nullptr) return ReadOutcome::Failure("not an image Exiv2 can read");
  // Opening only identifies the format; the size and tags used below are filled in by this call.
  image->readMetadata();
  ReadOutcome outcome;
  TypedAttributes* out = &outcome.attributes;
  const Exiv2::Image& read = *image;
  double width = image->pixelWidth(), height = image->pixelHeight();
  // Both sides are replaced when one is missing, so width and height come from the same source. If
  // EXIF lacks them too, AddWhole drops the 0.
  if (width <= 0 || height <= 0) {
    width = Number(read, {"Exif.Photo.PixelXDimension"}).value_or(0);
    height = Number(read, {"Exif.Photo.PixelYDimension"}).value_or(0);
  }
  AddWhole(out, "Media:Width", width);
  AddWhole(out, "Media:Height", height);
  AddText(out, "Photo:Make", Tag(read, {"Exif.Image.Make", "Xmp.tiff.Make"}));
  AddText(out, "Photo:Model", Tag(read, {"Exif.Image.Model", "Xmp.tiff.Model"}));
  AddTaken(out, read);
  AddPositiveDouble(out, "Photo:Exposure", Number(read, {"Exif.Photo.ExposureTime", "Xmp.exif.ExposureTime"}));
  AddPositiveDouble(out, "Photo:FNumber", Number(read, {"Exif.Photo.FNumber", "Xmp.exif.FNumber"}));
  AddWhole(out, "Photo:ISO", Number(read, {"Exif.Photo.ISOSpeedRatings", "Xmp.exif.ISOSpeedRatings"}));
  AddPositiveDouble(out, "Photo:FocalLength",
                    Number(read, {"Exif.Photo.FocalLength", "Xmp.exif.FocalLength"}));
  const auto orientation = Number(read, {"Exif.Image.Orientation", "Xmp.tiff.Orientation"});
  // EXIF defines orientations 1 to 8; a value outside them is left out.
  if (orientation && *orientation >= 1 && *orientation <= 8) AddWhole(out, "Photo:Orientation", orientation);
  AddPosition(out, read);
  AddAltitude(out, read);
  AddRating(out, read);
  AddText(out, "Photo:Title", Tag(read, {"Xmp.dc.title", "Iptc.Application2.ObjectName"}));
  AddText(out, "Photo:Description",
          Tag(read, {"Exif.Image.ImageDescription", "Xmp.dc.description", "Iptc.Application2.Caption"}));
  AddText(out, "Photo:Keywords", Tag(read, {"Xmp.dc.subject", "Iptc.Application2.Keywords"}));
  AddText(out, "Photo:Artist", Tag(read, {"Exif.Image.Artist", "Xmp.dc.creator", "Iptc.Application2.Byline"}));
  AddText(out, "Photo:Copyright",
          Tag(read, {"Exif.Image.Copyright", "Xmp.dc.rights", "Iptc.Application2.Copyright"}));
  AddText(out, "Photo:Lens", Tag(read, {"Exif.Photo.LensModel", "Xmp.exifEX.LensModel", "Xmp.aux.Lens"}));
  return outcome;
}

}  // namespace

ReadOutcome ReadPhotoData(const std::string& path) {
  SetUpExiv2();
  try {
    return ReadImage(path);
  } catch (const std::exception& error) {
    return ReadOutcome::Failure(std::string("not an image Exiv2 can read: ") + error.what());
  } catch (...) {
    return ReadOutcome::Failure("not an image Exiv2 can read");
  }
}
