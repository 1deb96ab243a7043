#include "import/PhotoData.h"

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <exception>
#include <limits>
#include <optional>

#include "import/ValueParsing.h"

namespace {

void SilenceExiv2() {
  static const bool set = (Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute), true);
  (void)set;
}

// The text of one EXIF tag; nullopt when the image lacks it.
std::optional<std::string> Tag(const Exiv2::ExifData& exif, const char* key) {
  const auto found = exif.findKey(Exiv2::ExifKey(key));
  if (found == exif.end() || found->count() == 0) return std::nullopt;
  return found->value().toString();
}

// A tag that holds one number.
std::optional<double> Number(const Exiv2::ExifData& exif, const char* key) {
  const auto text = Tag(exif, key);
  if (!text) return std::nullopt;
  const auto numbers = NumbersFrom(*text);
  if (!numbers || numbers->empty()) return std::nullopt;
  return numbers->front();
}

void AddText(TypedAttributes* out, const char* name, const std::optional<std::string>& text) {
  if (!text) return;
  const std::string clean = CleanText(*text);
  if (!clean.empty()) out->push_back(MakeTextAttribute(name, clean));
}

void AddWhole(TypedAttributes* out, const char* name, std::optional<double> value) {
  if (!value || !(*value > 0) || *value > std::numeric_limits<int32>::max()) return;
  out->push_back(MakeInt32Attribute(name, static_cast<int32>(std::lround(*value))));
}

void AddPositiveDouble(TypedAttributes* out, const char* name, std::optional<double> value) {
  if (value && *value > 0 && std::isfinite(*value)) out->push_back(MakeDoubleAttribute(name, *value));
}

void AddTaken(TypedAttributes* out, const Exiv2::ExifData& exif) {
  std::optional<std::string> taken;
  if (const auto original = Tag(exif, "Exif.Photo.DateTimeOriginal")) {
    taken = IsoFromExifDate(*original, Tag(exif, "Exif.Photo.OffsetTimeOriginal").value_or(""));
  }
  if (!taken) {
    if (const auto changed = Tag(exif, "Exif.Image.DateTime")) {
      taken = IsoFromExifDate(*changed, Tag(exif, "Exif.Photo.OffsetTime").value_or(""));
    }
  }
  if (taken) out->push_back(MakeTextAttribute("Photo:Taken", *taken));
}

void AddPosition(TypedAttributes* out, const Exiv2::ExifData& exif) {
  const auto latitude = Tag(exif, "Exif.GPSInfo.GPSLatitude");
  const auto latitudeRef = Tag(exif, "Exif.GPSInfo.GPSLatitudeRef");
  const auto longitude = Tag(exif, "Exif.GPSInfo.GPSLongitude");
  const auto longitudeRef = Tag(exif, "Exif.GPSInfo.GPSLongitudeRef");
  if (!latitude || !latitudeRef || !longitude || !longitudeRef) return;
  const auto north = DegreesFrom(*latitude, *latitudeRef, 90);
  const auto east = DegreesFrom(*longitude, *longitudeRef, 180);
  // Half a position is no position.
  if (!north || !east) return;
  out->push_back(MakeDoubleAttribute("Photo:Latitude", *north));
  out->push_back(MakeDoubleAttribute("Photo:Longitude", *east));
}

ReadOutcome ReadImage(const std::string& path) {
  auto image = Exiv2::ImageFactory::open(path);
  if (image.get() == nullptr) return ReadOutcome::Failure("not an image Exiv2 can read");
  image->readMetadata();
  ReadOutcome outcome;
  TypedAttributes* out = &outcome.attributes;
  const Exiv2::ExifData& exif = image->exifData();
  double width = image->pixelWidth(), height = image->pixelHeight();
  if (width <= 0 || height <= 0) {
    width = Number(exif, "Exif.Photo.PixelXDimension").value_or(0);
    height = Number(exif, "Exif.Photo.PixelYDimension").value_or(0);
  }
  AddWhole(out, "Media:Width", width);
  AddWhole(out, "Media:Height", height);
  AddText(out, "Photo:Make", Tag(exif, "Exif.Image.Make"));
  AddText(out, "Photo:Model", Tag(exif, "Exif.Image.Model"));
  AddTaken(out, exif);
  AddPositiveDouble(out, "Photo:Exposure", Number(exif, "Exif.Photo.ExposureTime"));
  AddPositiveDouble(out, "Photo:FNumber", Number(exif, "Exif.Photo.FNumber"));
  AddWhole(out, "Photo:ISO", Number(exif, "Exif.Photo.ISOSpeedRatings"));
  AddPositiveDouble(out, "Photo:FocalLength", Number(exif, "Exif.Photo.FocalLength"));
  const auto orientation = Number(exif, "Exif.Image.Orientation");
  if (orientation && *orientation >= 1 && *orientation <= 8) AddWhole(out, "Photo:Orientation", orientation);
  AddPosition(out, exif);
  return outcome;
}

}  // namespace

ReadOutcome ReadPhotoData(const std::string& path) {
  SilenceExiv2();
  try {
    return ReadImage(path);
  } catch (const std::exception& error) {
    return ReadOutcome::Failure(std::string("not an image Exiv2 can read: ") + error.what());
  } catch (...) {
    return ReadOutcome::Failure("not an image Exiv2 can read");
  }
}
